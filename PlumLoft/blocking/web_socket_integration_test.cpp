// Real pages' view of the engine: WebSocket clients on 127.0.0.1 against the engine's own server.

#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using testing::contains;
using testing::group;
using testing::WebSocketTestClient;

class WebSocketIntegrationTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        RizovOdurivInstance news = group(QStringLiteral("News"), {contains(QStringLiteral("news.example"))}, 1);
        news.pauseTimeIndex = 4;  // 30 seconds
        // A Firefox profile of this user in which the bridge extension is installed under kOwnFirefoxInstallation.
        const QString profiles = home_.path() + QStringLiteral("/.mozilla/firefox");
        ASSERT_TRUE(testing::writeFile(profiles + QStringLiteral("/profiles.ini"),
                                       QByteArrayLiteral("[Profile0]\nName=default\nIsRelative=1\nPath=p.default\n")));
        ASSERT_TRUE(testing::writeFile(profiles + QStringLiteral("/p.default/prefs.js"),
                                       QByteArrayLiteral("user_pref(\"extensions.webextensions.uuids\", "
                                                         "\"{\\\"other@example.org\\\":\\\"0123-other\\\","
                                                         "\\\"blocker@plumloft.app\\\":\\\"") +
                                           kOwnFirefoxInstallation + QByteArrayLiteral("\\\"}\");\n")));
        start({news});
        port_ = *engine_->siteBlocker().server().port();
    }
    static std::string getConfig(const QString& url) {
        return QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("getConfig")}, {QStringLiteral("url"), url}})
            .toJson(QJsonDocument::Compact)
            .toStdString();
    }
    static QJsonObject parsed(const std::optional<std::string>& text) {
        return text ? QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object() : QJsonObject();
    }
    int statusWith(std::optional<std::string> origin, std::optional<std::string> host = std::nullopt) {
        WebSocketTestClient::Options options;
        options.origin = std::move(origin);
        options.host = std::move(host);
        return WebSocketTestClient::connect(port_, options).status;
    }

    static constexpr char kOwnFirefoxInstallation[] = "0b6b6a3e-3f2b-4f8e";
    uint16_t port_ = 0;
};

TEST_F(WebSocketIntegrationTest, GetConfigAnswersBlockedAndOpenAddresses) {
    auto page = connectPage();
    ASSERT_TRUE(page);
    page->sendText(getConfig(QStringLiteral("https://news.example/today")));
    const auto config = PauseConfig::fromJson(parsed(page->receive()));
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->activePause);
    EXPECT_EQ(config->name, QStringLiteral("News"));
    EXPECT_EQ(config->pauseTimeSeconds, 30);
    EXPECT_EQ(config->patternURL, QStringLiteral("news.example"));

    page->sendText(getConfig(QStringLiteral("https://open.example/")));
    EXPECT_EQ(page->receive(), std::string(R"({"isAccessible":true,"url":"https://open.example/"})"));
}

TEST_F(WebSocketIntegrationTest, BothBroadcastsReachEveryConnectedPage) {
    auto first = connectPage();
    auto second = connectPage();
    ASSERT_TRUE(first && second);

    WebsitesGroupStore(*engine_, engine_->rizovOdurivInstances->at(0).id).save();
    EXPECT_EQ(first->receive(), std::string(R"({"shouldRefreshConfig":true})"));
    EXPECT_EQ(second->receive(), std::string(R"({"shouldRefreshConfig":true})"));

    // A group whose span ends within the minute after the next 50-second check.
    RizovOdurivInstance ending = group(QStringLiteral("Evening"), {}, 2);
    ending.alwaysActive = false;
    ending.schedule.daysActive = std::vector<bool>(7, true);
    // The check runs at 22:14:10; the span ends at 22:15, 50 seconds later.
    const Date end = loop_.now() + SiteBlocker::kScheduleCheckInterval + 40;
    ending.schedule.endTime = {Calendar::current().hour(end), Calendar::current().minute(end) + 1};
    engine_->appendGroup(ending);
    // Adding the group is itself a change pages hear of.
    EXPECT_EQ(first->receive(), std::string(R"({"shouldRefreshConfig":true})"));
    EXPECT_EQ(second->receive(), std::string(R"({"shouldRefreshConfig":true})"));
    loop_.advance(SiteBlocker::kScheduleCheckInterval + 1.0);
    EXPECT_EQ(first->receive(), std::string(R"({"blockScheduleIsInactive":true})"));
    EXPECT_EQ(second->receive(), std::string(R"({"blockScheduleIsInactive":true})"));

    // A page that left gets nothing more, the others still do.
    first->close();
    first.reset();
    ASSERT_TRUE(testing::waitFor([&] { return engine_->siteBlocker().server().sessionCount() == 1; }));
    engine_->broadcastRefreshConfig();
    EXPECT_EQ(second->receive(), std::string(R"({"shouldRefreshConfig":true})"));
}

TEST_F(WebSocketIntegrationTest, UpgradesFromWebPagesOrForeignHostsAreForbidden) {
    const std::string ownExtension = std::string("chrome-extension://") + BrowserSocketOrigin::bridgeExtensionID;
    EXPECT_EQ(statusWith(std::nullopt), 101);
    EXPECT_EQ(statusWith(std::string("null")), 101);
    EXPECT_EQ(statusWith(std::string(" NULL ")), 101);
    EXPECT_EQ(statusWith(std::string("moz-extension://") + kOwnFirefoxInstallation), 101);
    EXPECT_EQ(statusWith(std::string(" MOZ-EXTENSION://0B6B6A3E-3F2B-4F8E ")), 101);
    EXPECT_EQ(statusWith(ownExtension), 101);
    // Other Firefox extensions, installed in the profile or not, are turned away like web pages.
    EXPECT_EQ(statusWith(std::string("moz-extension://0123-other")), 403);
    EXPECT_EQ(statusWith(std::string("moz-extension://0123-any")), 403);
    EXPECT_EQ(statusWith(std::string("moz-extension://")), 403);
    EXPECT_EQ(statusWith(std::string("https://evil.example")), 403);
    EXPECT_EQ(statusWith(std::string("chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")), 403);

    const std::string port = std::to_string(port_);
    EXPECT_EQ(statusWith(std::string("null"), "localhost:" + port), 101);
    EXPECT_EQ(statusWith(std::string("null"), "LocalHost:" + port), 101);
    EXPECT_EQ(statusWith(std::string("null"), "evil.example:" + port), 403);
    EXPECT_EQ(statusWith(std::string("null"), "127.0.0.1:1"), 403);
    EXPECT_EQ(statusWith(std::string("null"), "127.0.0.1"), 403);
    EXPECT_TRUE(home_.readLog().contains("Refused host: evil.example:"));
}

TEST_F(WebSocketIntegrationTest, AnEarlyUnlockIsRefusedAndCountsNothing) {
    auto page = connectPage();
    const QString url = QStringLiteral("https://news.example/today");
    const std::string unlock = R"({"type":"unlockPressed","url":"https://news.example/today"})";
    const QString opensKey = uuidString(engine_->rizovOdurivInstances->at(0).id) + QStringLiteral("|r-news.example");

    page->sendText(getConfig(url));
    ASSERT_TRUE(page->receive());
    loop_.advance(29);
    page->sendText(unlock);
    page->sendText(getConfig(url));  // answered after the unlock was handled
    ASSERT_TRUE(page->receive());
    loop_.runUntilIdle();
    EXPECT_TRUE(engine_->unlocksById->empty());
    EXPECT_TRUE(engine_->dailyOpensByWebRule->empty());
    EXPECT_TRUE(home_.readLog().contains("Refused unlock for https://news.example/today: the pause was not waited out"));

    loop_.advance(1);
    page->sendText(unlock);
    page->sendText(getConfig(QStringLiteral("https://open.example/")));
    ASSERT_TRUE(page->receive());
    loop_.runUntilIdle();
    EXPECT_TRUE(engine_->unlocksById->contains(opensKey));
    loop_.advance(1);
    page->sendText(getConfig(url));
    EXPECT_EQ(parsed(page->receive()).value(QStringLiteral("isAccessible")), true);
}

TEST_F(WebSocketIntegrationTest, MalformedFramesGetNoReplyAndLeaveTheConnectionUsable) {
    auto page = connectPage();
    for (const char* frame : {"", "{", "[1]", R"({"url":"https://news.example/"})", R"({"type":"getConfig"})",
                              R"({"type":"getConfig","url":7})", R"({"type":"logEvent","url":"u","eventData":{"a":[]}})"}) {
        page->sendText(frame);
    }
    page->sendBinary(std::string("\0\1\2", 3));
    page->sendText(getConfig(QStringLiteral("https://open.example/")));
    EXPECT_EQ(page->receive(), std::string(R"({"isAccessible":true,"url":"https://open.example/"})"))
        << "the first reply is the one to the last, well-formed frame";
}

}  // namespace
}  // namespace plumloft
