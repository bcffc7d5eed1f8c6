#include "platform/hotkey/global_hotkey_x11.h"

#include <gtest/gtest.h>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/x11/testing/xvfb_session.h"

namespace plumloft {
namespace {

using testing::XvfbSession;

constexpr HotKeyCombination kOptionShiftS{1, hotkey_modifier::kOption | hotkey_modifier::kShift};
constexpr HotKeyCombination kControlCommandK{40, hotkey_modifier::kControl | hotkey_modifier::kCommand};

class GlobalHotKeyX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        hotKey_ = std::make_unique<GlobalHotKeyX11>(session_.displayName());
        subscription_ = hotKey_->pressed.connect([this] { ++presses_; });
    }

    // Types `keys` with xdotool and returns how many presses the hotkey saw. xdotool waits for the display to
    // take its keys before it ends, and the display sends their events to the hotkey before it answers any
    // later request of it: so the count is complete without waiting.
    int pressesAfter(const QStringList& keys) {
        presses_ = 0;
        EXPECT_TRUE(session_.run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys));
        hotKey_->syncForTesting();
        return presses_;
    }

    testing::TemporaryHome home_;
    XvfbSession session_;
    std::unique_ptr<GlobalHotKeyX11> hotKey_;
    Subscription subscription_;
    int presses_ = 0;
};

TEST_F(GlobalHotKeyX11Test, FiresOncePerPressOfTheRegisteredCombination) {
    ASSERT_TRUE(hotKey_->isAvailable());
    ASSERT_EQ(hotKey_->registerHotKey(kOptionShiftS), HotKeyStatus::ok);
    EXPECT_EQ(hotKey_->registeredHotKey(), kOptionShiftS);

    EXPECT_EQ(pressesAfter({"alt+shift+s"}), 1);
    EXPECT_EQ(pressesAfter({"shift+s"}), 0) << "a missing modifier";
    EXPECT_EQ(pressesAfter({"alt+shift+d"}), 0) << "another key";
    // Caps Lock and Num Lock are modifiers to X11, yet the hotkey works whatever their state.
    EXPECT_EQ(pressesAfter({"Caps_Lock", "alt+shift+s", "Caps_Lock"}), 1);
    EXPECT_EQ(pressesAfter({"Num_Lock", "alt+shift+s", "Num_Lock"}), 1);
    EXPECT_EQ(pressesAfter({"alt+shift+s", "alt+shift+s"}), 2);
}

TEST_F(GlobalHotKeyX11Test, RegisteringReplacesAndUnregisteringEnds) {
    ASSERT_EQ(hotKey_->registerHotKey(kOptionShiftS), HotKeyStatus::ok);
    ASSERT_EQ(hotKey_->registerHotKey(kControlCommandK), HotKeyStatus::ok);
    EXPECT_EQ(pressesAfter({"alt+shift+s"}), 0) << "the old combination is released";
    EXPECT_EQ(pressesAfter({"ctrl+super+k"}), 1);

    hotKey_->unregisterHotKey();
    EXPECT_FALSE(hotKey_->registeredHotKey());
    EXPECT_EQ(pressesAfter({"ctrl+super+k"}), 0);
}

TEST_F(GlobalHotKeyX11Test, ReportsFailuresAndKeepsTheOldCombination) {
    // Another program holding the combination.
    GlobalHotKeyX11 other(session_.displayName());
    ASSERT_EQ(other.registerHotKey(kOptionShiftS), HotKeyStatus::ok);
    EXPECT_EQ(hotKey_->registerHotKey(kOptionShiftS), HotKeyStatus::alreadyTaken);
    EXPECT_FALSE(hotKey_->registeredHotKey());
    other.unregisterHotKey();
    EXPECT_EQ(hotKey_->registerHotKey(kOptionShiftS), HotKeyStatus::ok) << "nothing was left half-grabbed";

    // A refused new combination leaves the old one working.
    ASSERT_EQ(other.registerHotKey(kControlCommandK), HotKeyStatus::ok);
    EXPECT_EQ(hotKey_->registerHotKey(kControlCommandK), HotKeyStatus::alreadyTaken);
    EXPECT_EQ(hotKey_->registeredHotKey(), kOptionShiftS);
    EXPECT_EQ(pressesAfter({"alt+shift+s"}), 1);

    struct Case {
        const char* name;
        HotKeyCombination combination;
        HotKeyStatus status;
    };
    const Case cases[] = {
        {"key code outside the table", {1000, hotkey_modifier::kCommand}, HotKeyStatus::invalidCombination},
        {"modifier bit without meaning", {1, hotkey_modifier::kCommand | 0x1}, HotKeyStatus::invalidCombination},
        {"key absent from the keyboard map", {71, hotkey_modifier::kCommand}, HotKeyStatus::keyNotOnKeyboard},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotKey_->registerHotKey(c.combination), c.status) << c.name;
        EXPECT_EQ(hotKey_->registeredHotKey(), kOptionShiftS) << c.name << ": the old registration stays";
    }
    EXPECT_EQ(pressesAfter({"alt+shift+s"}), 1);
    // Registering the combination that is already active changes nothing.
    EXPECT_EQ(hotKey_->registerHotKey(kOptionShiftS), HotKeyStatus::ok);
    EXPECT_EQ(pressesAfter({"alt+shift+s"}), 1);
}

// On a German layout Z and Y swap keys: after the switch the hotkey is on the key that now types Z.
TEST_F(GlobalHotKeyX11Test, FollowsItsKeySymbolToAnotherLayout) {
    if (XvfbSession::missingPrograms({"setxkbmap"})) {
        GTEST_SKIP() << "setxkbmap is not installed";
    }
    const HotKeyCombination controlOptionZ{6, hotkey_modifier::kControl | hotkey_modifier::kOption};
    ASSERT_EQ(hotKey_->registerHotKey(controlOptionZ), HotKeyStatus::ok);
    ASSERT_EQ(pressesAfter({"ctrl+alt+z"}), 1);

    ASSERT_TRUE(session_.run(QStringLiteral("setxkbmap"), {QStringLiteral("de")}));
    hotKey_->syncForTesting();
    EXPECT_EQ(pressesAfter({"ctrl+alt+z"}), 1) << "the key that types Z on the new layout";
    EXPECT_EQ(pressesAfter({"ctrl+alt+y"}), 0) << "the key that typed Z before is Y now";
    EXPECT_EQ(hotKey_->registeredHotKey(), controlOptionZ);

    ASSERT_TRUE(session_.run(QStringLiteral("setxkbmap"), {QStringLiteral("us")}));
    hotKey_->syncForTesting();
    EXPECT_EQ(pressesAfter({"ctrl+alt+z"}), 1) << "and back";
    EXPECT_EQ(pressesAfter({"ctrl+alt+y"}), 0);
}

TEST(GlobalHotKeyX11UnavailableTest, RefusesWithoutADisplay) {
    testing::TemporaryHome home;
    GlobalHotKeyX11 hotKey(QByteArray(":65000"));
    EXPECT_FALSE(hotKey.isAvailable());
    EXPECT_EQ(hotKey.registerHotKey(kOptionShiftS), HotKeyStatus::unavailable);
    EXPECT_FALSE(hotKey.registeredHotKey());
}

}  // namespace
}  // namespace plumloft
