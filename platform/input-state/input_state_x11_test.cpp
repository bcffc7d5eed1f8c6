#include "platform/input-state/input_state_x11.h"

#include <gtest/gtest.h>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/input-state/input_state_linux.h"
#include "platform/x11/testing/xvfb_session.h"

namespace plumloft {
namespace {

using testing::XvfbSession;

class X11InputMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        monitor_ = std::make_unique<X11InputMonitor>(session_.displayName());
    }

    // Runs xdotool and waits until what the monitor counted since satisfies `done`; that increase.
    InputCounts increaseAfter(const QStringList& arguments, const std::function<bool(const InputCounts&)>& done) {
        const InputCounts before = monitor_->inputCounts().value_or(InputCounts{});
        EXPECT_TRUE(session_.run(QStringLiteral("xdotool"), arguments));
        InputCounts increase;
        testing::eventually([&] {
            increase = monitor_->inputCounts().value_or(InputCounts{}).increaseSince(before);
            return done(increase);
        });
        return increase;
    }

    testing::TemporaryHome home_;
    XvfbSession session_;
    std::unique_ptr<X11InputMonitor> monitor_;
};

TEST_F(X11InputMonitorTest, CountsEachKindOfInputWhateverWindowHasTheFocus) {
    ASSERT_TRUE(monitor_->hasDisplay());
    ASSERT_TRUE(monitor_->countsInput()) << "Xvfb offers XInput 2";

    // Events arrive in order: once the last one the action makes is counted, so is every other it made.
    const InputCounts typed = increaseAfter({"type", "--delay", "5", "abc"}, [](const InputCounts& c) { return c.keys >= 3; });
    EXPECT_EQ(typed.keys, 3);
    EXPECT_EQ(typed.modifiers, 0);
    EXPECT_EQ(typed.clicks, 0);

    const InputCounts shifted = increaseAfter({"key", "shift+x"}, [](const InputCounts& c) { return c.keys + c.modifiers >= 2; });
    EXPECT_EQ(shifted.modifiers, 1) << "Shift is a modifier press, x an ordinary key";
    EXPECT_EQ(shifted.keys, 1);

    const InputCounts clicked = increaseAfter({"click", "1"}, [](const InputCounts& c) { return c.clicks >= 1; });
    EXPECT_EQ(clicked.clicks, 1);
    EXPECT_EQ(clicked.scrolls, 0);

    const InputCounts scrolled =
        increaseAfter({"click", "--repeat", "2", "--delay", "5", "5"}, [](const InputCounts& c) { return c.scrolls >= 2; });
    EXPECT_EQ(scrolled.scrolls, 2) << "the wheel is buttons 4 to 7, not clicks";
    EXPECT_EQ(scrolled.clicks, 0);

    const InputCounts moved =
        increaseAfter({"mousemove_relative", "--", "20", "15"}, [](const InputCounts& c) { return c.moves >= 1; });
    EXPECT_GE(moved.moves, 1);
    EXPECT_EQ(moved.keys + moved.clicks, 0);
}

TEST_F(X11InputMonitorTest, IdleTimeRestartsWithInput) {
    const std::optional<double> idle = monitor_->secondsSinceLastInput();
    ASSERT_TRUE(idle.has_value()) << "Xvfb offers MIT-SCREEN-SAVER";
    double waited = 0;
    EXPECT_TRUE(testing::eventually([&] { return (waited = monitor_->secondsSinceLastInput().value_or(0)) >= 0.5; }));
    ASSERT_TRUE(
        session_.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("10"), QStringLiteral("10")}));
    EXPECT_LT(monitor_->secondsSinceLastInput().value_or(99), waited);
    // The virtual display is never powered down by DPMS on its own.
    EXPECT_NE(monitor_->isDisplayAsleep(), std::optional<bool>(true));
}

TEST(X11InputMonitorWithoutDisplayTest, AnswersUnknownInsteadOfFailing) {
    testing::TemporaryHome home;
    X11InputMonitor monitor(QByteArray(":4097"));
    EXPECT_FALSE(monitor.hasDisplay());
    EXPECT_EQ(monitor.secondsSinceLastInput(), std::nullopt);
    EXPECT_EQ(monitor.inputCounts(), std::nullopt);
    EXPECT_EQ(monitor.isDisplayAsleep(), std::nullopt);

    LinuxInputState state(nullptr, std::make_unique<LogindSessionState>(QDBusConnection(QStringLiteral("none"))));
    EXPECT_EQ(state.secondsSinceLastInput(), std::nullopt);
    EXPECT_EQ(state.inputCounts(), std::nullopt);
    EXPECT_EQ(state.isScreenLocked(), std::nullopt);
    EXPECT_EQ(state.isDisplayAsleep(), std::nullopt);
    EXPECT_TRUE(state.displaySleepAssertionHolders().empty());
}

}  // namespace
}  // namespace plumloft
