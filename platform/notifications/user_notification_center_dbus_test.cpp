#include "platform/notifications/user_notification_center_dbus.h"

#include <gtest/gtest.h>

#include "platform/dbus/testing/private_session_bus_test_base.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft {
namespace {

using testing::PrivateSessionBus;
using testing::waitFor;

class DbusUserNotificationCenterTest : public testing::PrivateSessionBusTest {
protected:
    void SetUp() override {
        PrivateSessionBusTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) {
            center_ = std::make_unique<DbusUserNotificationCenter>(bus_.connection());
        }
    }

    QProcess* startServer() {
        return bus_.startService(QStringLiteral("notification_server_stub"), QStringLiteral("org.freedesktop.Notifications"));
    }
    // Adds a request and waits for its completion, turning both the Qt loop and the manual run loop.
    std::optional<QString> addAndWait(UserNotificationRequest request) {
        bool done = false;
        std::optional<QString> error;
        center_->add(std::move(request), [&](const std::optional<QString>& result) {
            done = true;
            error = result;
        });
        EXPECT_TRUE(waitFor([&] {
            loop_.runUntilIdle();
            return done;
        }));
        return error;
    }
    static UserNotificationRequest immediate(const char* identifier, const char* body, bool sound = true) {
        return {QString::fromUtf8(identifier), QString::fromUtf8(body), sound, std::nullopt};
    }
    static QList<QByteArray> fields(const std::optional<QByteArray>& line) {
        return line ? line->split('\t') : QList<QByteArray>{};
    }

    // Asks for authorization and waits for the answer: (granted, error).
    std::pair<bool, std::optional<QString>> authorize() {
        std::optional<std::pair<bool, std::optional<QString>>> answer;
        center_->requestAuthorization([&](bool granted, const std::optional<QString>& error) { answer.emplace(granted, error); });
        EXPECT_TRUE(waitFor([&] {
            loop_.runUntilIdle();
            return answer.has_value();
        }));
        return answer.value_or(std::make_pair(false, std::optional<QString>()));
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    std::unique_ptr<DbusUserNotificationCenter> center_;
};

TEST_F(DbusUserNotificationCenterTest, ShowsTheBodyWithTheDefaultSoundAndReplacesBySameIdentifier) {
    QProcess* server = startServer();
    ASSERT_NE(server, nullptr);

    EXPECT_EQ(addAndWait(immediate("dailyGoalWarning", "30m left of your 4h daily goal")), std::nullopt);
    const QList<QByteArray> first = fields(PrivateSessionBus::readLine(server));
    ASSERT_EQ(first.size(), 6);
    EXPECT_EQ(first[0], "notify");
    EXPECT_EQ(first[1], "PlumLoft");
    EXPECT_EQ(first[2], "0");
    EXPECT_EQ(first[3], "PlumLoft");
    EXPECT_EQ(first[4], "30m left of your 4h daily goal");
    EXPECT_EQ(first[5], "message-new-instant");

    EXPECT_EQ(addAndWait(immediate("dailyGoalExceeded", "Over your daily goal of 4h")), std::nullopt);
    const QList<QByteArray> other = fields(PrivateSessionBus::readLine(server));
    ASSERT_EQ(other.size(), 6);
    EXPECT_EQ(other[2], "0") << "another identifier is a notification of its own";

    EXPECT_EQ(addAndWait(immediate("dailyGoalWarning", "15m left of your 4h daily goal", false)), std::nullopt);
    const QList<QByteArray> again = fields(PrivateSessionBus::readLine(server));
    ASSERT_EQ(again.size(), 6);
    EXPECT_EQ(again[2], first[2] == "0" ? QByteArray("1") : first[2]) << "replaces the one shown for that identifier";
    EXPECT_EQ(again[5], "") << "no sound asked";
}

TEST_F(DbusUserNotificationCenterTest, ReportsTheServersRefusalAndAMissingServer) {
    std::optional<QString> missing = addAndWait(immediate("dailyGoalWarning", "body"));
    ASSERT_TRUE(missing.has_value()) << "no server on the bus";

    const auto refused = authorize();
    EXPECT_FALSE(refused.first);
    EXPECT_TRUE(refused.second.has_value());

    QProcess* server = startServer();
    ASSERT_NE(server, nullptr);
    PrivateSessionBus::send(server, "fail");
    ASSERT_EQ(PrivateSessionBus::readLine(server), QByteArray("ok"));
    const std::optional<QString> failed = addAndWait(immediate("dailyGoalWarning", "body"));
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(*failed, "notifications are switched off");

    const auto granted = authorize();
    EXPECT_TRUE(granted.first) << "a server that answers can show notifications";
    EXPECT_FALSE(granted.second.has_value());
}

// Available means a notification server owns its name on the bus: not merely a bus. Followed as servers come and go.
TEST_F(DbusUserNotificationCenterTest, IsAvailableWhileANotificationServerOwnsItsNameOnTheBus) {
    std::vector<UserNotificationCenter::Availability> changes;
    const Subscription watching =
        center_->availabilityChanged.connect([&](auto availability) { changes.push_back(availability); });
    const auto becomes = [&](UserNotificationCenter::Availability expected) {
        return waitFor([&] {
            loop_.runUntilIdle();
            return center_->availability() == expected;
        });
    };
    EXPECT_TRUE(becomes(UserNotificationCenter::Availability::unavailable)) << "a bus without a server";
    QProcess* server = startServer();
    ASSERT_NE(server, nullptr);
    EXPECT_TRUE(becomes(UserNotificationCenter::Availability::available)) << "the server that started";
    server->kill();
    EXPECT_TRUE(becomes(UserNotificationCenter::Availability::unavailable)) << "the server that ended";
    EXPECT_EQ(changes, (std::vector<UserNotificationCenter::Availability>{UserNotificationCenter::Availability::unavailable,
                                                                          UserNotificationCenter::Availability::available,
                                                                          UserNotificationCenter::Availability::unavailable}));
    EXPECT_NE(home_.readLog().indexOf("Notifications: no notification server on the session bus"), -1);

    startServer();
    DbusUserNotificationCenter later(bus_.connection());
    EXPECT_EQ(later.availability(), UserNotificationCenter::Availability::unknown) << "asked without waiting";
    EXPECT_TRUE(waitFor([&] {
        loop_.runUntilIdle();
        return later.availability() == UserNotificationCenter::Availability::available;
    }));

    DbusUserNotificationCenter withoutBus(QDBusConnection(QStringLiteral("no such connection")));
    EXPECT_EQ(withoutBus.availability(), UserNotificationCenter::Availability::unavailable);
}

// The application makes its centre before its first window, when nothing may wait for another program yet: the bus
// is reached once, when the centre starts, and what was asked before then goes out at the start.
TEST_F(DbusUserNotificationCenterTest, ReachesTheBusOnceWhenStarted) {
    ASSERT_NE(startServer(), nullptr);
    for (const bool askedFirst : {false, true}) {
        SCOPED_TRACE(askedFirst ? "a request before the start" : "started");
        int connects = 0;
        DbusUserNotificationCenter center([&] {
            ++connects;
            return bus_.connection();
        });
        loop_.runUntilIdle();
        EXPECT_EQ(connects, 0);
        EXPECT_EQ(center.availability(), UserNotificationCenter::Availability::unknown);
        std::optional<std::optional<QString>> added;
        std::optional<bool> authorized;
        if (askedFirst) {
            center.add(immediate("first", "Asked before the start"), [&](const std::optional<QString>& error) { added = error; });
            center.requestAuthorization([&](bool granted, const std::optional<QString>&) { authorized = granted; });
            loop_.runUntilIdle();
            EXPECT_EQ(connects, 0) << "a request before the start waits for it";
            EXPECT_FALSE(added.has_value());
            EXPECT_FALSE(authorized.has_value());
        }
        center.start();
        center.start();
        EXPECT_EQ(connects, 1);
        EXPECT_TRUE(waitFor([&] {
            loop_.runUntilIdle();
            return center.availability() == UserNotificationCenter::Availability::available &&
                   (!askedFirst || (added && authorized));
        }));
        EXPECT_EQ(added.value_or(std::nullopt), std::nullopt);
        EXPECT_EQ(authorized.value_or(askedFirst), askedFirst);
    }
}

TEST_F(DbusUserNotificationCenterTest, ScheduledRequestsWaitForTheirMinuteAndCanBeRemoved) {
    QProcess* server = startServer();
    ASSERT_NE(server, nullptr);
    const Calendar calendar = Calendar::current();
    const DateComponents now = calendar.components(loop_.now() + 3600);
    const CalendarTrigger inAnHour{now.year, now.month, now.day, now.hour, now.minute};

    EXPECT_EQ(addAndWait({QStringLiteral("dailyGoalMorningReport"), QStringLiteral("report"), true, inAnHour}), std::nullopt);
    EXPECT_EQ(addAndWait({QStringLiteral("dailyGoalRiskWindow"), QStringLiteral("risk"), true, inAnHour}), std::nullopt);
    ASSERT_EQ(center_->pendingRequests().size(), 2u);
    center_->removePendingRequests({QStringLiteral("dailyGoalRiskWindow")});
    ASSERT_EQ(center_->pendingRequests().size(), 1u);

    loop_.advance(3600);
    const QList<QByteArray> shown = fields(PrivateSessionBus::readLine(server));
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[4], "report");
    EXPECT_FALSE(PrivateSessionBus::readLine(server, 300).has_value()) << "the removed request stays silent";
    EXPECT_TRUE(center_->pendingRequests().empty());
}

}  // namespace
}  // namespace plumloft
