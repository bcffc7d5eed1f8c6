// The block page in a real browser against the running engine: Debian's chromium, headless, opens the page as
// the watcher would send a tab there, and the test reads what the page shows and presses its buttons.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/blocking/testing/dev_tools_browser.h"
#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/browser/block_page_address.h"
#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/foundation/uuid.h"
#include "platform/network/testing/headless_chromium.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

using testing::contains;
using testing::DevToolsBrowser;
using testing::group;

class BlockPageEndToEndTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        if (testing::HeadlessChromium::binary().isEmpty()) {
            GTEST_SKIP() << "chromium is not installed (install it with tools/install-deps)";
        }
    }

    // The engine on the product's port when it is free, else on any free port (the page is then told which).
    void startOnProductPort(const std::vector<RizovOdurivInstance>& groups, bool anyPort = false) {
        GroupListDocument::save(sharedDefaults(), groups);
        if (!startEngine(anyPort ? 0 : WebSocketServer::kProductPort)) {
            startEngine(0);
        }
    }
    // The engine, with the stored groups, serving on `port` (0: any free port); whether it could listen there.
    bool startEngine(uint16_t port) {
        engine_.reset();
        RizovOdurivState::Options options;
        options.center = &center_;
        options.kivo = &kivo_;
        options.webSocketPort = port;
        engine_ = std::make_unique<RizovOdurivState>(workspace_, scripting_, options);
        port_ = engine_->siteBlocker().server().port().value_or(0);
        return port_ != 0;
    }

    // The address the watcher would redirect a tab to.
    QString blockPageFor(const QString& target) {
        QString address = *blockURL(target, blockPageURL());
        if (port_ != WebSocketServer::kProductPort) {
            address += QStringLiteral("&port=") + QString::number(port_);
        }
        return address;
    }
    QString text(DevToolsBrowser& browser, const char* id) {
        return browser.evaluate(QStringLiteral("document.getElementById('%1').textContent").arg(QLatin1String(id)))
            .value_or(QJsonValue())
            .toString();
    }
    std::function<void()> pump() {
        return [this] { loop_.runUntilIdle(); };
    }

    testing::LoopbackHttpServer site_{[](const testing::LoopbackHttpServer::Request&) {
        return testing::LoopbackHttpServer::Response{200, {{"Content-Type", "text/html"}}, "<title>Story</title><p>story</p>", 0};
    }};
    uint16_t port_ = 0;
};

TEST_F(BlockPageEndToEndTest, ShowsTheServersCountdownAndUnlocksThroughTheEngine) {
    const QString story = QString::fromLatin1(site_.baseUrl()) + QStringLiteral("/story?id=7");
    RizovOdurivInstance news = group(QStringLiteral("Reading"), {contains(QStringLiteral("/story"))}, 1);
    news.pauseTimeIndex = 11;
    news.customPauseTime = 3;
    news.pauseMessageIndex = 0;
    news.pauseMessageCustom = QStringLiteral("Read it later?");
    news.streakStart = loop_.now() - 4 * 86400;
    startOnProductPort({news});

    DevToolsBrowser browser;
    ASSERT_TRUE(browser.start(blockPageFor(story))) << browser.error().toStdString();
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('seconds').dataset.total === '3'"),
                                  std::chrono::seconds(20), pump()));
    const int shownSeconds = text(browser, "seconds").toInt();
    EXPECT_GE(shownSeconds, 1);
    EXPECT_LE(shownSeconds, 3);
    EXPECT_EQ(text(browser, "title"), QStringLiteral("Reading"));
    EXPECT_EQ(text(browser, "message"), QStringLiteral("Read it later?"));
    EXPECT_EQ(text(browser, "opens"), QStringLiteral("Opened 0 of 5 times today"));
    EXPECT_EQ(text(browser, "streak"), QStringLiteral("4-day streak"));
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.title")), QJsonValue(QStringLiteral("Paused \u00b7 PlumLoft")));
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.getElementById('unlock').disabled")), QJsonValue(true));

    // The engine's clock is virtual: the pause is over for it once the test says so; the page counts real time.
    loop_.advance(3);
    ASSERT_TRUE(
        browser.waitUntil(QStringLiteral("!document.getElementById('unlock').disabled"), std::chrono::seconds(10), pump()));
    EXPECT_EQ(text(browser, "unlock"), QStringLiteral("Unlock for 7 minutes"));
    browser.evaluate(QStringLiteral("document.getElementById('unlock').click(), true"));

    // The page waits for the engine to record the unlock, then opens the page it stood in for.
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("location.href === ") + QStringLiteral("'") + story + QStringLiteral("'"),
                                  std::chrono::seconds(15), [this] {
                                      loop_.runUntilIdle();
                                      loop_.advance(0.05);
                                  }));
    const QString opensKey = uuidString(news.id) + QStringLiteral("|r-/story");
    EXPECT_TRUE(engine_->unlocksById->contains(opensKey));
    EXPECT_EQ(DailyOpens::count(engine_->dailyOpensByWebRule.get(), Calendar::current().dayKey(loop_.now()), opensKey), 1);
}

// A tiling desktop gives the browser any width: a third of a small screen, a phone-sized window. The card then
// fits the window, nothing in it reaches past either edge, the page never scrolls sideways, and a card taller
// than a short window starts at its top rather than above it, out of reach.
TEST_F(BlockPageEndToEndTest, TheCardFitsNarrowAndShortWindows) {
    const QString story = QString::fromLatin1(site_.baseUrl()) + QStringLiteral("/story-with-a-rather-long-address-to-wrap");
    RizovOdurivInstance news =
        group(QStringLiteral("Reading the news before breakfast"), {contains(QStringLiteral("/story"))}, 1);
    news.pauseTimeIndex = 11;
    news.customPauseTime = 30;
    news.pauseMessageIndex = 0;
    news.pauseMessageCustom = QStringLiteral("Read it later, once the day's work is done?");
    news.streakStart = loop_.now() - 12 * 86400;
    startOnProductPort({news});

    // What is cut off: each visible element of the card that reaches past the window's left or right edge or
    // above the page's top, and a page wider than its window.
    const QString cutOff = QStringLiteral(R"((() => {
        const width = document.documentElement.clientWidth;
        const cut = [];
        for (const e of [document.getElementById('card'), ...document.querySelectorAll('#card *')]) {
            const r = e.getBoundingClientRect();
            if (r.width === 0 && r.height === 0) continue;
            if (r.left < -0.5 || r.right > width + 0.5 || r.top + window.scrollY < -0.5)
                cut.push((e.id || e.className || e.tagName) + ' ' + Math.round(r.left) + '..' + Math.round(r.right) + ' top ' + Math.round(r.top + window.scrollY));
        }
        if (document.documentElement.scrollWidth > width) cut.push('page ' + document.documentElement.scrollWidth + ' wide');
        return cut.join('; ');
    })())");
    const struct {
        int width;
        int height;
    } sizes[] = {{426, 720}, {320, 640}, {426, 360}, {280, 300}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        DevToolsBrowser browser;
        ASSERT_TRUE(browser.start(blockPageFor(story))) << browser.error().toStdString();
        ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('seconds').dataset.total === '30'"),
                                      std::chrono::seconds(20), pump()));
        ASSERT_TRUE(browser.setViewport(size.width, size.height));
        EXPECT_EQ(browser.evaluate(QStringLiteral("window.innerWidth")), QJsonValue(size.width)) << "the window is as asked";
        EXPECT_EQ(browser.evaluate(cutOff), QJsonValue(QString()));
    }
}

TEST_F(BlockPageEndToEndTest, AFullBlockShowsFullyBlockedWithoutAnUnlockOrAnOpensCount) {
    const QString late = QString::fromLatin1(site_.baseUrl()) + QStringLiteral("/late");
    RizovOdurivInstance strict =
        testing::withAllDayWindow(group(QStringLiteral("Nights"), {contains(QStringLiteral("/late"))}, 1), ScheduleKind::strict);
    // Blocks after one open a day, and has had it.
    RizovOdurivInstance limited = group(QStringLiteral("Evenings"), {contains(QStringLiteral("/late"))}, 2);
    limited.blockAfterMaxOpens = true;
    limited.dailyOpenGoalIndex = 11;
    limited.customDailyOpenGoal = 1;
    const struct {
        const char* name;
        RizovOdurivInstance group;
        bool openedToday;
        QString note;
    } cases[] = {
        {"a strict time window", strict, false,
         QStringLiteral("This site is blocked right now. It opens again when the block ends.")},
        {"the day's opens used up", limited, true,
         QStringLiteral("All 1 open for today are used. This site opens again tomorrow.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startOnProductPort({c.group});
        if (c.openedToday) {
            const auto match = engine_->findPriorityRuleForURL(late);
            ASSERT_TRUE(match);
            engine_->incrementTodaysWebsiteOpens(*match);
            engine_->incrementTodaysGroupOpens(uuidString(c.group.id));
        }
        const auto decided = engine_->getBlockingConfigFromSite(late);
        ASSERT_TRUE(decided && decided->blocked) << "the engine does not block the page";

        DevToolsBrowser browser;
        ASSERT_TRUE(browser.start(blockPageFor(late))) << browser.error().toStdString();
        ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('card').dataset.state === 'blocked'"),
                                      std::chrono::seconds(20), pump()));
        EXPECT_EQ(browser.evaluate(QStringLiteral("document.getElementById('blocked').hidden")), QJsonValue(false));
        EXPECT_EQ(browser.evaluate(QStringLiteral("document.getElementById('pause').hidden")), QJsonValue(true));
        EXPECT_TRUE(text(browser, "blocked").contains(QStringLiteral("Fully blocked")));
        EXPECT_EQ(text(browser, "blockedNote"), c.note);
        EXPECT_EQ(text(browser, "opens"), QString()) << "a count of opens where none is left to use";
        EXPECT_EQ(browser.evaluate(QStringLiteral("document.title")), QJsonValue(QStringLiteral("Blocked \u00b7 PlumLoft")));
    }
}

TEST_F(BlockPageEndToEndTest, APauseAtOrPastTheDailyLimitSaysTheUnlockCountsPastIt) {
    const QString story = QString::fromLatin1(site_.baseUrl()) + QStringLiteral("/story");
    // Two opens a day, and the group does not block after them.
    RizovOdurivInstance news = group(QStringLiteral("Reading"), {contains(QStringLiteral("/story"))}, 1);
    news.dailyOpenGoalIndex = 11;
    news.customDailyOpenGoal = 2;
    const struct {
        const char* name;
        int opensToday;
        QString opens;
    } cases[] = {
        {"one open left", 1, QStringLiteral("Opened 1 of 2 times today")},
        {"at the limit", 2,
         QStringLiteral("Opened 2 of 2 times today. Today's limit is used; unlocking still works and counts past it.")},
        {"past the limit", 3,
         QStringLiteral("Opened 3 of 2 times today. Today's limit is used; unlocking still works and counts past it.")},
    };
    startOnProductPort({news});
    const auto match = engine_->findPriorityRuleForURL(story);
    ASSERT_TRUE(match);
    int opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (; opened < c.opensToday; ++opened) {
            engine_->incrementTodaysWebsiteOpens(*match);
            engine_->incrementTodaysGroupOpens(uuidString(news.id));
        }
        DevToolsBrowser browser;
        ASSERT_TRUE(browser.start(blockPageFor(story))) << browser.error().toStdString();
        ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('card').dataset.state === 'paused'"),
                                      std::chrono::seconds(20), pump()));
        EXPECT_EQ(text(browser, "opens"), c.opens);
    }
}

TEST_F(BlockPageEndToEndTest, SaysSoWhenTheProgramIsNotRunningAndRecoversWhenItStarts) {
    // A port of its own: the product's, once let go, could be taken by another program before the restart.
    startOnProductPort({group(QStringLiteral("Later"), {contains(QStringLiteral("/later"))}, 1)}, true);
    const uint16_t port = port_;
    const QString page = blockPageFor(QString::fromLatin1(site_.baseUrl()) + QStringLiteral("/later"));
    engine_.reset();

    DevToolsBrowser browser;
    ASSERT_TRUE(browser.start(page)) << browser.error().toStdString();
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('card').dataset.state === 'offline'"),
                                  std::chrono::seconds(20)));
    EXPECT_EQ(text(browser, "title"), QStringLiteral("PlumLoft is not running"));
    EXPECT_TRUE(text(browser, "status").startsWith(QStringLiteral("PlumLoft is not running.")));

    ASSERT_TRUE(startEngine(port));
    EXPECT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('card').dataset.state === 'paused'"),
                                  std::chrono::seconds(20), pump()));
}

// The server times a pause per connection; a page that lost its connection must wait again with it, or the
// unlock it offers is refused.
TEST_F(BlockPageEndToEndTest, APageThatReconnectsWaitsAgainAndItsUnlockIsAccepted) {
    const QString story = QString::fromLatin1(site_.baseUrl()) + QStringLiteral("/essay");
    RizovOdurivInstance reading = group(QStringLiteral("Essays"), {contains(QStringLiteral("/essay"))}, 1);
    reading.pauseTimeIndex = 11;
    // Long enough that a loaded machine still sees the wait running after the reconnection.
    reading.customPauseTime = 10;
    startOnProductPort({reading}, true);
    const uint16_t port = port_;

    DevToolsBrowser browser;
    ASSERT_TRUE(browser.start(blockPageFor(story))) << browser.error().toStdString();
    // The first wait runs its ten seconds in the page's real time, which a loaded machine stretches.
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('card').dataset.state === 'paused' && "
                                                 "!document.getElementById('unlock').disabled"),
                                  std::chrono::seconds(60), pump()));

    engine_.reset();
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('card').dataset.state === 'offline'"),
                                  std::chrono::seconds(20)));
    ASSERT_TRUE(startEngine(port));
    // The card leaves its offline look as soon as the socket opens; the new wait only starts with the engine's
    // answer, and the engine's clock must not move on before it has timed that answer.
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("document.getElementById('card').dataset.state === 'paused' && "
                                                 "Number(document.getElementById('seconds').textContent) > 0"),
                                  std::chrono::seconds(20), pump()));
    // The page counts down in real time, so this only holds while the new wait is still running.
    EXPECT_EQ(browser.evaluate(QStringLiteral("document.getElementById('unlock').disabled")), QJsonValue(true));

    loop_.advance(10);
    ASSERT_TRUE(
        browser.waitUntil(QStringLiteral("!document.getElementById('unlock').disabled"), std::chrono::seconds(20), pump()));
    browser.evaluate(QStringLiteral("document.getElementById('unlock').click(), true"));
    // The page asks again for a few seconds only: the unlock reaches the engine at once, however slowly the browser
    // answers the polls below on a loaded machine.
    testing::waitFor(
        [&] {
            loop_.runUntilIdle();
            return engine_->unlocksById->contains(uuidString(reading.id) + QStringLiteral("|r-/essay"));
        },
        10000, 10);
    ASSERT_TRUE(
        browser.waitUntil(QStringLiteral("location.href === '") + story + QStringLiteral("'"), std::chrono::seconds(45), [this] {
            loop_.runUntilIdle();
            loop_.advance(0.05);
        }));
    EXPECT_TRUE(engine_->unlocksById->contains(uuidString(reading.id) + QStringLiteral("|r-/essay")));
}

// PlumLoft's own extension is what blocks on Linux: it asks the app about every navigation.
TEST_F(BlockPageEndToEndTest, TheExtensionSendsBlockedNavigationsAndRefreshedTabsToItsBlockPage) {
    startOnProductPort({group(QStringLiteral("Feeds"), {contains(QStringLiteral("/feed"))}, 1)});
    if (port_ != WebSocketServer::kProductPort) {
        GTEST_SKIP() << "port 53412 is taken; the extension only talks to the product's port";
    }
    // The extension proves the secret with this build's native host, beside the build tree's Resources.
    DevToolsBrowser browser;
    const QStringList extension =
        browser.bridgeExtension(*locations::resourcesDirectory() + QStringLiteral("/PlumLoftFirefoxExtension"),
                                *locations::resourcesDirectory() + QStringLiteral("/../bin/plumloft-native-host"));
    ASSERT_FALSE(extension.isEmpty()) << browser.error().toStdString();
    ASSERT_TRUE(browser.start(QStringLiteral("about:blank"), extension)) << browser.error().toStdString();
    // Wait for the extension's worker before navigating.
    const QString workerUrl = QStringLiteral("chrome-extension://") +
                              QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID) + QStringLiteral("/background.js");
    ASSERT_TRUE(testing::waitFor(
        [&] {
            const auto targets = browser.targets();
            return targets && QJsonDocument(targets->toArray()).toJson().contains(workerUrl.toUtf8());
        },
        10000, 50))
        << "the extension did not load with the expected id";
    // Once connected, its listeners are in place: it connects as it starts, without waiting for a navigation.
    ASSERT_TRUE(testing::waitFor([&] { return engine_->siteBlocker().server().sessionCount() == 1; }, 20000))
        << "the extension did not connect by itself";

    const QString feed = QString::fromLatin1(site_.baseUrl()) + QStringLiteral("/feed");
    browser.navigate(feed);
    ASSERT_TRUE(browser.waitUntil(QStringLiteral("location.href.startsWith('chrome-extension://') && "
                                                 "document.getElementById('card') && "
                                                 "document.getElementById('card').dataset.state === 'paused'"),
                                  std::chrono::seconds(20), pump()));
    const QString shown = browser.evaluate(QStringLiteral("location.href")).value_or(QJsonValue()).toString();
    EXPECT_EQ(shown, QStringLiteral("chrome-extension://") + QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID) +
                         QStringLiteral("/block.html?targetURL=") + *percentEncodedTarget(feed));
    EXPECT_EQ(text(browser, "title"), QStringLiteral("Feeds"));

    // An address no group limits opens normally.
    const QString other = QString::fromLatin1(site_.baseUrl()) + QStringLiteral("/other");
    browser.navigate(other);
    ASSERT_TRUE(
        browser.waitUntil(QStringLiteral("location.href === '") + other + QStringLiteral("'"), std::chrono::seconds(10), pump()));

    // A group that now limits the open tab: the refresh broadcast makes the extension look at it again.
    engine_->appendGroup(group(QStringLiteral("Others"), {contains(QStringLiteral("/other"))}, 2));
    EXPECT_TRUE(browser.waitUntil(QStringLiteral("location.href.startsWith('chrome-extension://') && "
                                                 "document.getElementById('title') && "
                                                 "document.getElementById('title').textContent === 'Others'"),
                                  std::chrono::seconds(20), pump()));
}

// The extension's id is fixed by its manifest's key; the server lets exactly that id in.
TEST(BridgeExtensionTest, ManifestKeyGivesTheAcceptedId) {
    QFile manifest(locations::resourcesDirectory().value_or(QString()) +
                   QStringLiteral("/PlumLoftFirefoxExtension/manifest.json"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    const QJsonObject object = QJsonDocument::fromJson(manifest.readAll()).object();
    const QByteArray key = QByteArray::fromBase64(object.value(QStringLiteral("key")).toString().toLatin1());
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).left(16).toHex();
    QString id;
    for (const char c : digest) {
        id += QChar(u'a' + QByteArray(1, c).toInt(nullptr, 16));
    }
    EXPECT_EQ(id, QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID));
    EXPECT_EQ(object.value(QStringLiteral("manifest_version")).toInt(), 3);
}

}  // namespace
}  // namespace plumloft
