#include "PlumLoft/browser/websocket_message_handler.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/browser/testing/fake_site_blocker_engine.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using testing::FakeSiteBlockerEngine;

constexpr uint64_t kConnection = 7;

class WebSocketMessageHandlerTest : public ::testing::Test {
protected:
    WebSocketMessageHandlerTest() {
        Logger::setClients(&profile_, &selfHosted_);
        handler_.setEngine(&engine_);
        unlocked_ = center_.addObserver(QStringLiteral("websiteUnlocked"), [this](const Notification& n) {
            unlockedUrls_.push_back(n.userInfo.value(QStringLiteral("url")).toString());
        });
        closed_ = center_.addObserver(QStringLiteral("websiteCloseTab"), [this](const Notification& n) {
            closedUrls_.push_back(n.userInfo.value(QStringLiteral("url")).toString());
        });
    }
    ~WebSocketMessageHandlerTest() override { Logger::setClients(nullptr, nullptr); }

    std::optional<QJsonObject> send(const QByteArray& text) {
        const auto reply = handler_.handle(kConnection, text);
        if (!reply) {
            return std::nullopt;
        }
        return QJsonDocument::fromJson(*reply).object();
    }
    std::vector<QString> trackedEvents() const { return plumloft::eventNames(profile_.events()); }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    NotificationCenter center_;
    FakeSiteBlockerEngine engine_;
    WebSocketMessageHandler handler_{center_};
    ObserverToken unlocked_;
    ObserverToken closed_;
    std::vector<QString> unlockedUrls_;
    std::vector<QString> closedUrls_;
};

TEST_F(WebSocketMessageHandlerTest, GetConfigAnswersThePauseOrAccessible) {
    engine_.setConfig(QStringLiteral("https://blocked.example/"), FakeSiteBlockerEngine::pause(10));
    const auto blocked = send(R"({"type":"getConfig","url":"https://blocked.example/"})");
    ASSERT_TRUE(blocked);
    EXPECT_EQ(PauseConfig::fromJson(*blocked), FakeSiteBlockerEngine::pause(10));
    EXPECT_EQ(trackedEvents(), std::vector<QString>{QStringLiteral("websiteBlocked")});

    const auto open = send(R"({"type":"getConfig","url":"https://open.example/?q=1"})");
    ASSERT_TRUE(open);
    EXPECT_EQ(*open, (QJsonObject{{QStringLiteral("isAccessible"), true},
                                  {QStringLiteral("url"), QStringLiteral("https://open.example/?q=1")}}));

    engine_.setSuspended(true);
    const auto suspended = send(R"({"type":"getConfig","url":"https://blocked.example/"})");
    ASSERT_TRUE(suspended);
    EXPECT_TRUE(suspended->value(QStringLiteral("isAccessible")).toBool());
}

TEST_F(WebSocketMessageHandlerTest, EveryTypeNeedsAnAddressAndUnknownTypesAreIgnored) {
    EXPECT_FALSE(send(R"({"type":"getConfig"})"));
    EXPECT_FALSE(send(R"({"type":"logEvent","event":"x"})"));
    EXPECT_FALSE(send(R"({"type":"closeTab"})"));
    EXPECT_FALSE(send(R"({"type":"somethingElse","url":"https://a.b/"})"));
    EXPECT_FALSE(send("{broken"));
    EXPECT_TRUE(trackedEvents().empty());
    EXPECT_TRUE(closedUrls_.empty());
    EXPECT_EQ(engine_.decisionCount(), 0);
}

TEST_F(WebSocketMessageHandlerTest, UnlockIsRelayedOnlyAfterThePauseWasShownAndWaitedOut) {
    const QByteArray unlock = R"({"type":"unlockPressed","url":"https://paused.example/a?token=secret"})";
    engine_.setConfig(QStringLiteral("https://paused.example/a?token=secret"), FakeSiteBlockerEngine::pause(30));

    EXPECT_FALSE(send(unlock));
    EXPECT_TRUE(unlockedUrls_.empty()) << "no pause was shown yet";

    ASSERT_TRUE(send(R"({"type":"getConfig","url":"https://paused.example/a?token=secret"})"));
    loop_.advance(29);
    // Setting the wall clock an hour ahead does not wait the pause out.
    loop_.setWallClock(loop_.now() + 3600);
    EXPECT_FALSE(send(unlock));
    EXPECT_TRUE(unlockedUrls_.empty()) << "the pause is not over";

    loop_.advance(1);
    EXPECT_FALSE(send(unlock)) << "an unlock has no reply";
    ASSERT_EQ(unlockedUrls_.size(), 1u);
    EXPECT_EQ(unlockedUrls_[0], QStringLiteral("https://paused.example/a?token=secret"));
    const auto events = profile_.events();
    ASSERT_EQ(events.back().name, QStringLiteral("websiteUnlocked"));
    // The engine needs the full address; the log only sees it without its query.
    const QByteArray log = home_.readLog();
    EXPECT_TRUE(log.contains("https://paused.example/a")) << log.constData();
    EXPECT_FALSE(log.contains("token=secret")) << log.constData();
    EXPECT_TRUE(log.contains("Refused unlock for https://paused.example/a: the pause was not waited out"));
}

TEST_F(WebSocketMessageHandlerTest, BlockedAddressesCannotBeUnlocked) {
    engine_.setConfig(QStringLiteral("https://strict.example/"), FakeSiteBlockerEngine::pause(0, true));
    ASSERT_TRUE(send(R"({"type":"getConfig","url":"https://strict.example/"})"));
    loop_.advance(3600);
    send(R"({"type":"unlockPressed","url":"https://strict.example/"})");
    EXPECT_TRUE(unlockedUrls_.empty());
}

TEST_F(WebSocketMessageHandlerTest, LogEventRelaysOnlyEventsWithinTheLimits) {
    send(R"({"type":"logEvent","url":"https://a.b/","event":"blockPageShown","eventData":{"page":"https://a.b/x?secret=1"}})");
    send(R"({"type":"logEvent","url":"https://a.b/","event":"drop table","eventData":{}})");
    send(R"({"type":"logEvent","url":"https://a.b/"})");
    EXPECT_EQ(trackedEvents(), std::vector<QString>{QStringLiteral("blockPageShown")});
    const QByteArray log = home_.readLog();
    EXPECT_FALSE(log.contains("secret=1")) << log.constData();
    EXPECT_TRUE(log.contains("Refused a relayed analytics event: the event name is not an identifier"));
}

TEST_F(WebSocketMessageHandlerTest, CloseTabAsksTheWatcher) {
    send(R"({"type":"closeTab","url":"https://a.b/"})");
    EXPECT_EQ(closedUrls_, std::vector<QString>{QStringLiteral("https://a.b/")});
}

}  // namespace
}  // namespace plumloft
