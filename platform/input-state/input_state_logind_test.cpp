#include "platform/input-state/input_state_logind.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dbus/testing/private_session_bus_test_base.h"

namespace plumloft {
namespace {

using testing::PrivateSessionBus;
using ::testing::UnorderedElementsAre;

class LogindSessionStateTest : public testing::PrivateSessionBusTest {
protected:
    QProcess* startLogind() {
        QProcess* logind = bus_.startService(QStringLiteral("logind_stub"), QStringLiteral("org.freedesktop.login1"));
        EXPECT_NE(logind, nullptr);
        return logind;
    }
    void command(QProcess* logind, const QByteArray& line) {
        PrivateSessionBus::send(logind, line);
        EXPECT_EQ(PrivateSessionBus::readLine(logind), QByteArray("ok")) << line.constData();
    }
};

TEST_F(LogindSessionStateTest, ReadsTheLockedHintOfTheSession) {
    QProcess* logind = startLogind();
    ASSERT_NE(logind, nullptr);
    LogindSessionState state(bus_.connection());

    const struct {
        const char* command;
        std::optional<bool> locked;
    } cases[] = {
        {"locked true", true},
        {"locked false", false},
        // A value of another type is no answer rather than a guess.
        {"locked text", std::nullopt},
    };
    for (const auto& c : cases) {
        command(logind, c.command);
        EXPECT_EQ(state.isLocked(), c.locked) << c.command;
    }
}

TEST_F(LogindSessionStateTest, KeepsOnlyBlockingIdleInhibitors) {
    QProcess* logind = startLogind();
    ASSERT_NE(logind, nullptr);
    LogindSessionState state(bus_.connection());

    command(logind, "inhibitors idle:block:4242,sleep+idle:block:17,idle:delay:99,shutdown:block:5,idle:block:0");
    EXPECT_THAT(state.idleInhibitorProcessIds(), UnorderedElementsAre(4242, 17));

    command(logind, "inhibitors -");
    EXPECT_TRUE(state.idleInhibitorProcessIds().empty());
}

TEST_F(LogindSessionStateTest, WithoutLogindEverythingIsUnknown) {
    LogindSessionState onEmptyBus(bus_.connection());
    EXPECT_EQ(onEmptyBus.isLocked(), std::nullopt);
    EXPECT_TRUE(onEmptyBus.idleInhibitorProcessIds().empty());

    LogindSessionState disconnected(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_EQ(disconnected.isLocked(), std::nullopt);
    EXPECT_TRUE(disconnected.idleInhibitorProcessIds().empty());
}

// The application makes this before its first window, when nothing may wait for another program yet.
TEST_F(LogindSessionStateTest, ReachesTheBusAtTheFirstQuestionOnce) {
    QProcess* logind = startLogind();
    ASSERT_NE(logind, nullptr);
    int connects = 0;
    LogindSessionState state([&] {
        ++connects;
        return bus_.connection();
    });
    EXPECT_EQ(connects, 0);
    command(logind, "locked true");
    EXPECT_EQ(state.isLocked(), true);
    command(logind, "locked false");
    EXPECT_EQ(state.isLocked(), false);
    EXPECT_EQ(connects, 1);
}

}  // namespace
}  // namespace plumloft
