// The real `plumloft` on a private X display (Xvfb with Openbox) with a real Chromium window that has PlumLoft's
// extension loaded: the extension connects to the app on its product port and becomes the app's way into the
// browser. Sites are served by a loopback HTTP server that every host name resolves to.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <functional>
#include <mutex>
#include <thread>

#include "PlumLoft/blocking/testing/dev_tools_browser.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/native-messaging/bridge_handshake.h"
#include "platform/native-messaging/bridge_secret.h"
#include "platform/native-messaging/extension_presence.h"
#include "platform/network/testing/headless_chromium.h"
#include "platform/network/testing/loopback_http_server.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::DevToolsBrowser;
using testing::eventually;
using testing::LoopbackHttpServer;

constexpr int kUnlockSeconds = 6;

RizovOdurivInstance siteGroup(const QString& name, const QString& pattern, int idSeed) {
    RizovOdurivInstance group;
    group.groupName = name;
    group.timeWindows.reset();
    group.alwaysActive = true;
    group.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(idSeed, 12, 10, QLatin1Char('0')));
    group.customSites = {MatchedSiteInfo::make(URLRuleType::contains, pattern, RuleAction::block, false)};
    // A pause of 1 second and an unlock of a few.
    group.pauseTimeIndex = GroupSettingOptions::kCustomPauseTimeIndex;
    group.customPauseTime = 1;
    group.unlockTimeIndex = GroupSettingOptions::kCustomUnlockTimeIndex;
    group.customUnlockTimeMinutes = 0;
    group.customUnlockTimeSeconds = kUnlockSeconds;
    return group;
}

QString blockPagePrefix() {
    return QStringLiteral("chrome-extension://") + QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID) +
           QStringLiteral("/block.html?targetURL=");
}

// Another program on the product port, as another user's PlumLoft (or anything else) could hold it: it answers the
// extension's hello with a challenge it cannot prove, and tries a verdict and a request of the bridge on it anyway.
// It keeps every text the extension sends it.
class ImpostorServer {
public:
    explicit ImpostorServer(uint16_t port) : acceptor_(context_) {
        namespace net = boost::asio;
        boost::beast::error_code ec;
        const net::ip::tcp::endpoint endpoint(net::ip::make_address_v4("127.0.0.1"), port);
        acceptor_.open(endpoint.protocol(), ec);
        acceptor_.set_option(net::socket_base::reuse_address(true), ec);
        if (!ec) {
            acceptor_.bind(endpoint, ec);
        }
        if (!ec) {
            acceptor_.listen(net::socket_base::max_listen_connections, ec);
        }
        listening_ = !ec;
        if (listening_) {
            thread_ = std::thread([this] { run(); });
        }
    }
    ~ImpostorServer() {
        stopping_ = true;
        boost::beast::error_code ignored;
        acceptor_.close(ignored);
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    bool listening() const { return listening_; }
    std::vector<std::string> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Connections whose peer gave up on it after the challenge.
    int refused() const { return refused_.load(); }

private:
    // One connection at a time: the extension opens one after another.
    void run() {
        namespace websocket = boost::beast::websocket;
        while (!stopping_) {
            boost::beast::error_code ec;
            boost::asio::ip::tcp::socket socket(context_);
            acceptor_.accept(socket, ec);
            if (ec) {
                return;
            }
            websocket::stream<boost::asio::ip::tcp::socket> ws(std::move(socket));
            ws.accept(ec);
            bool challenged = false;
            while (!ec && !stopping_) {
                boost::beast::flat_buffer buffer;
                ws.read(buffer, ec);
                if (ec) {
                    break;
                }
                {
                    std::lock_guard lock(mutex_);
                    received_.push_back(boost::beast::buffers_to_string(buffer.data()));
                }
                if (!challenged) {
                    challenged = true;
                    const std::string challenge = R"({"type":"challenge","serverNonce":")" +
                                                  BridgeHandshake::freshNonce().toHex().toStdString() + R"(","serverProof":")" +
                                                  BridgeHandshake::freshNonce().toHex().toStdString() + R"("})";
                    for (const std::string& text :
                         {challenge, std::string(R"({"type":"verified"})"),
                          std::string(
                              R"({"activePause":true,"blocked":true,"name":"Impostor","url":"http://news.example/today"})"),
                          std::string(R"({"bridgeRequest":{"id":1,"operation":"readFrontTab","arguments":{}}})")}) {
                        ws.text(true);
                        ws.write(boost::asio::buffer(text), ec);
                    }
                }
            }
            if (challenged) {
                ++refused_;
            }
        }
    }

    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    bool listening_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> refused_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::thread thread_;
};

class BrowserBridgeEndToEndTest : public testing::DesktopTest {
protected:
    // The extension reaches the application on the product's port only.
    BrowserBridgeEndToEndTest() : DesktopTest({.programs = {QStringLiteral("tesseract")}, .productPort = true}) {}

    void SetUp() override {
        if (testing::HeadlessChromium::binary().isEmpty()) {
            GTEST_SKIP() << "chromium is not installed (install it with tools/install-deps)";
        }
        GroupListDocument::save(sharedDefaults(), {siteGroup(QStringLiteral("Social"), QStringLiteral("social.example"), 1),
                                                   siteGroup(QStringLiteral("Apps"), QStringLiteral("/blocked"), 2)});
        ASSERT_TRUE(sharedDefaults().synchronize());

        // Firefox loads the extension from a copy: the build tree's folder also holds CMake's files.
        const QDir source(extensionSource());
        for (const QString& file : source.entryList(
                 {QStringLiteral("*.js"), QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.json")},
                 QDir::Files)) {
            ASSERT_TRUE(QFile::copy(source.filePath(file), extension_.path() + QLatin1Char('/') + file)) << file.toStdString();
        }
        DesktopTest::SetUp();
    }

    void TearDown() override {
        if (HasFailure()) {
            if (const auto targets = browser_ ? browser_->targets() : std::nullopt) {
                std::fprintf(stderr, "browser targets:\n%s\n", QJsonDocument(targets->toArray()).toJson().constData());
            }
        }
        DesktopTest::TearDown();
    }

    // The application, once its server listens on the product port.
    void startApp() {
        ASSERT_TRUE(desktop().startApplication({}, "Server has started at port 53412"))
            << "the app did not start its server on the product port";
    }

    // With groups and no first run, the application opens the "Check browser permissions" sheet over its main window
    // at start. The sheet takes the focus once it is first drawn, which in a sanitizer build under load comes
    // seconds after the start: a browser brought to the front before then loses the front to it. Waits until the
    // sheet is drawn.
    void waitForStartSheet() {
        const auto main = desktop().waitForWindow(testing::isMainWindow);
        ASSERT_TRUE(main) << "no main window";
        const auto sheet = desktop().waitForWindow(testing::sheetOf(*main));
        ASSERT_TRUE(sheet) << "no sheet over the main window\n" << desktop().windowList().toStdString();
        ASSERT_TRUE(desktop().waitForPhrase(sheet->frame, QStringLiteral("Check browser permissions")))
            << "the start's sheet is not drawn";
    }

    static QString extensionSource() { return testing::binaryDir() + QStringLiteral("/Resources/PlumLoftFirefoxExtension"); }

    void startBrowser(const QString& url) {
        browser_ = std::make_unique<DevToolsBrowser>();
        const QStringList extension =
            browser_->bridgeExtension(extensionSource(), testing::binaryDir() + QStringLiteral("/bin/plumloft-native-host"));
        ASSERT_FALSE(extension.isEmpty()) << browser_->error().toStdString();
        browser_->showOnDisplay(desktop().session().environment());
        ASSERT_TRUE(browser_->start(
            url, extension + QStringList{QStringLiteral("--host-resolver-rules=MAP *.example 127.0.0.1:%1").arg(site_.port()),
                                         QStringLiteral("--disable-features=HttpsUpgrades,"
                                                        "HttpsFirstBalancedModeAutoEnable"),
                                         QStringLiteral("--window-size=900,700")}))
            << browser_->error().toStdString();
    }

    QString location() { return browser_->evaluate(QStringLiteral("location.href")).value_or(QJsonValue()).toString(); }

    // The toolbar popup's page in the browser's tab, as the toolbar button shows it. Opened by the browser itself
    // (a page's own navigation may not reach an extension's page), then waits until its title reads `title`.
    bool popupReads(const QString& title, int seconds) {
        const QString popup = QStringLiteral("chrome-extension://") +
                              QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID) + QStringLiteral("/popup.html");
        if (location() != popup && !browser_->call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), popup}})) {
            return false;
        }
        return waitForLocation(
            QStringLiteral("location.href === '%1' && document.getElementById('title').textContent === '%2'").arg(popup, title),
            seconds);
    }
    QString popupText() {
        return browser_->evaluate(QStringLiteral("document.getElementById('card').innerText")).value_or(QJsonValue()).toString();
    }

    bool waitForLocation(const QString& expression, int seconds) {
        // The application's output is taken in while the test waits, so that it never blocks on a full pipe.
        return browser_->waitUntil(expression, std::chrono::seconds(seconds), [this] { desktop().output(); });
    }

    // Brings the browser's window to the front, as a user clicking it would.
    void activateBrowser() {
        uint32_t window = 0;
        ASSERT_TRUE(eventually([&] { return (window = desktop().session().clientWindow(QStringLiteral("Chromium"))) != 0; }))
            << "no browser window";
        ASSERT_TRUE(desktop().focus(window)) << "the browser did not come to the front";
    }

    QJsonObject todaysDayLog() {
        const QString day = Calendar::current().format(Clock::current().now(), QStringLiteral("yyyy-MM-dd"));
        const QByteArray bytes = testing::readFile(desktop().home().dataHome() + QStringLiteral("/PlumLoft/ScreenTime/") + day +
                                                   QStringLiteral(".json"));
        return QJsonDocument::fromJson(bytes).object();
    }

    QTemporaryDir extension_;
    LoopbackHttpServer site_{[](const LoopbackHttpServer::Request& request) {
        LoopbackHttpServer::Response response;
        response.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/html; charset=utf-8")}};
        response.body =
            QByteArrayLiteral("<!doctype html><title>Page ") + request.target + QByteArrayLiteral("</title><h1>A page</h1>");
        return response;
    }};
    std::unique_ptr<DevToolsBrowser> browser_;
};

// Chromium run once on the user's own profile folder, headless, until it is up (its DevTools port is written) and
// `ready` holds, then ended as a session ends it (SIGTERM), which writes its preferences. Whether all of it went so.
bool runChromiumOnce(const QString& profile, const QStringList& arguments, const std::function<bool()>& ready = {}) {
    QProcess chromium;
    chromium.setProcessChannelMode(QProcess::MergedChannels);
    QFile::remove(profile + QStringLiteral("/DevToolsActivePort"));
    chromium.start(testing::HeadlessChromium::binary(), testing::HeadlessChromium::baseArguments(profile) +
                                                            QStringList{QStringLiteral("--remote-debugging-port=0")} + arguments +
                                                            QStringList{QStringLiteral("about:blank")});
    const bool up = chromium.waitForStarted(testing::Desktop::kDeadlineMs) && eventually([&] {
                        chromium.readAll();
                        return QFileInfo::exists(profile + QStringLiteral("/DevToolsActivePort"));
                    });
    const bool readied = up && (!ready || eventually(
                                              [&] {
                                                  chromium.readAll();
                                                  return ready();
                                              },
                                              60000));
    chromium.terminate();
    const bool ended = chromium.waitForFinished(30000);
    if (!ended) {
        chromium.kill();
        chromium.waitForFinished(5000);
    }
    return up && readied && ended;
}

// The main window's frame, once the start's sheet (which lists the browsers, and keeps them fresh while it shows)
// is drawn over it.
std::optional<QRect> startSheetArea(testing::Desktop& desktop) {
    const auto main = desktop.waitForWindow(testing::isMainWindow);
    if (!main) {
        return std::nullopt;
    }
    const auto sheet = desktop.waitForWindow(testing::sheetOf(*main));
    if (!sheet || !desktop.waitForPhrase(sheet->frame, QStringLiteral("Check browser permissions"))) {
        return std::nullopt;
    }
    return sheet->frame;
}

// The browser rows read Chromium's own profile folder: a profile that never had the extension reads "Not
// installed"; with the extension loaded and running, "Installed and enabled"; switched off in the profile's
// preferences, "Installed but disabled".
TEST_F(BrowserBridgeEndToEndTest, TheBrowserRowsReadWhetherChromiumsProfileHoldsTheExtension) {
    const QString profile = desktop().home().configHome() + QStringLiteral("/chromium");
    // There before the app starts, as a user's Chromium folder is: the app registers its native host in it.
    ASSERT_TRUE(QDir().mkpath(profile));
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    const std::optional<QRect> sheet = startSheetArea(desktop());
    ASSERT_TRUE(sheet) << "no start sheet listing the browsers\n" << desktop().windowList().toStdString();

    ASSERT_TRUE(runChromiumOnce(profile, {})) << "Chromium did not run on the profile";
    ASSERT_TRUE(QFileInfo::exists(profile + QStringLiteral("/Default/Preferences"))) << "Chromium made no profile";
    EXPECT_TRUE(desktop().waitForLog("{SETT} Browser access: Chromium reads Not installed"));
    EXPECT_TRUE(desktop().waitForPhrase(*sheet, QStringLiteral("Not installed"))) << "the row does not say so";
    desktop().keep(QStringLiteral("rows_not_installed"));

    const QString records = desktop().home().configHome() + QStringLiteral("/PlumLoft/extension-presence");
    ASSERT_TRUE(runChromiumOnce(profile, {QStringLiteral("--load-extension=") + extension_.path()},
                                [&] {
                                    return !ExtensionPresenceRecords::readLive(records).empty() &&
                                           desktop().log().contains(
                                               "{SETT} Browser access: Chromium reads Installed and enabled");
                                }))
        << "the running extension was not read as installed and enabled\n"
        << desktop().log().right(3000).constData();

    // Switched off in its preferences while the browser is closed, as the extensions page leaves it.
    const QString preferences = profile + QStringLiteral("/Default/Preferences");
    QJsonObject document = QJsonDocument::fromJson(testing::readFile(preferences)).object();
    QJsonObject extensions = document.value(QStringLiteral("extensions")).toObject();
    QJsonObject settings = extensions.value(QStringLiteral("settings")).toObject();
    const QString id = QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID);
    ASSERT_TRUE(settings.contains(id)) << "Chromium did not keep the extension in its preferences";
    QJsonObject entry = settings.value(id).toObject();
    entry.insert(QStringLiteral("disable_reasons"), QJsonArray{1});
    settings.insert(id, entry);
    extensions.insert(QStringLiteral("settings"), settings);
    document.insert(QStringLiteral("extensions"), extensions);
    ASSERT_TRUE(testing::writeFile(preferences, QJsonDocument(document).toJson(QJsonDocument::Compact)));
    EXPECT_TRUE(desktop().waitForLog("{SETT} Browser access: Chromium reads Installed but disabled"));
    EXPECT_TRUE(desktop().waitForPhrase(*sheet, QStringLiteral("Installed but disabled"))) << "the row does not say so";
    desktop().keep(QStringLiteral("rows_disabled"));
}

TEST_F(BrowserBridgeEndToEndTest, TheBrowserRunsTheNativeHostWhileTheExtensionIsEnabled) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    startBrowser(QStringLiteral("http://news.example/today"));
    ASSERT_FALSE(HasFatalFailure());
    const QString records = desktop().home().configHome() + QStringLiteral("/PlumLoft/extension-presence");
    std::vector<ExtensionPresence> live;
    ASSERT_TRUE(eventually([&] { return !(live = ExtensionPresenceRecords::readLive(records)).empty(); }, 30000))
        << "the native host recorded nothing\n"
        << desktop().output().constData();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].browser, QStringLiteral("chromium"));
    EXPECT_EQ(live[0].extensionVersion, QStringLiteral("1.1.0"));
    EXPECT_TRUE(live[0].handshake);

    // The browser gone, the host ends and the record with it: nothing says the extension runs now.
    browser_.reset();
    EXPECT_TRUE(eventually([&] { return ExtensionPresenceRecords::readLive(records).empty(); }, 30000));
}

// Something other than this user's PlumLoft holds the port: the extension proves nothing to it, tells it no
// address, and takes no verdict or request from it.
TEST_F(BrowserBridgeEndToEndTest, AnImpostorOnThePortGetsNoAddressAndGivesNoVerdict) {
    // The user's own PlumLoft has run before: the extension holds the real secret, which the impostor lacks.
    ASSERT_TRUE(BridgeSecret::ensure(desktop().home().configHome() + QStringLiteral("/PlumLoft/bridge-secret")));
    ImpostorServer impostor(53412);
    ASSERT_TRUE(impostor.listening()) << "the product port is taken";
    startBrowser(QStringLiteral("http://social.example/feed"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitForLocation(QStringLiteral("location.href === 'http://social.example/feed'"), 20))
        << location().toStdString();
    // The page was asked about on a connection the extension tried; it tries again after a failed proof, and the
    // page is asked about once more when one connects. Three refusals leave it time to have sent what it would.
    EXPECT_TRUE(eventually([&] { return impostor.refused() >= 3; }, 90000)) << "the extension did not give up on the impostor";
    for (const std::string& text : impostor.received()) {
        const QJsonObject message = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
        EXPECT_EQ(message.value(QStringLiteral("type")).toString(), QStringLiteral("hello")) << text;
        EXPECT_EQ(text.find("example"), std::string::npos) << "an address went to the impostor: " << text;
    }
    EXPECT_EQ(location(), QStringLiteral("http://social.example/feed")) << "the impostor's verdict was taken";
}

TEST_F(BrowserBridgeEndToEndTest, TheExtensionBlocksThroughTheAppAndReportsTheFrontTab) {
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    waitForStartSheet();
    ASSERT_FALSE(HasFatalFailure());
    startBrowser(QStringLiteral("http://news.example/today"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(desktop().waitForLog("(extension)")) << "the extension did not connect";
    activateBrowser();
    ASSERT_FALSE(HasFatalFailure());

    // (4) Screen time records the site in front for the browser, from the front-tab reads over the extension. The
    // day log is written at most once a minute: when a first sample came before the first read, the site shows in
    // the file a minute later.
    ASSERT_TRUE(eventually(
        [&] {
            const QJsonArray keys = todaysDayLog().value(QStringLiteral("keys")).toArray();
            return keys.contains(QStringLiteral("site:news.example"));
        },
        120000))
        << "the day log holds " << QJsonDocument(todaysDayLog()).toJson().constData();

    // (1) The front tab on a page that a "contains" rule pauses is sent to the pause page.
    browser_->navigate(QStringLiteral("http://social.example/feed"));
    ASSERT_TRUE(waitForLocation(QStringLiteral("location.href.startsWith('") + blockPagePrefix() +
                                    QStringLiteral("') && document.getElementById('card').dataset.state === 'paused'"),
                                30))
        << location().toStdString();
    EXPECT_EQ(location(), blockPagePrefix() + QStringLiteral("http%3A%2F%2Fsocial.example%2Ffeed"));

    // (3) Unlocked for a few seconds: the page opens, and is paused again on the open tab when the unlock ends.
    ASSERT_TRUE(waitForLocation(QStringLiteral("!document.getElementById('unlock').disabled"), 20));
    // The unlock runs from the click: a slow page load must not count against it.
    QElapsedTimer unlocked;
    unlocked.start();
    browser_->evaluate(QStringLiteral("document.getElementById('unlock').click()"));
    ASSERT_TRUE(waitForLocation(QStringLiteral("location.href === 'http://social.example/feed'"), 20))
        << location().toStdString();
    ASSERT_TRUE(waitForLocation(QStringLiteral("location.href.startsWith('") + blockPagePrefix() + QStringLiteral("')"),
                                kUnlockSeconds + 20))
        << "the unlock was not taken back";
    EXPECT_GE(unlocked.elapsed(), (kUnlockSeconds - 1) * 1000) << "taken back before the unlock ended";

    // (2) A single-page site moving to a blocked path with history.pushState is caught.
    browser_->navigate(QStringLiteral("http://spa.example/home"));
    ASSERT_TRUE(waitForLocation(QStringLiteral("location.href === 'http://spa.example/home'"), 20)) << location().toStdString();
    browser_->evaluate(QStringLiteral("history.pushState({}, '', '/blocked/item'); true"));
    ASSERT_TRUE(waitForLocation(QStringLiteral("location.href.startsWith('") + blockPagePrefix() + QStringLiteral("')"), 20))
        << location().toStdString();
    EXPECT_EQ(location(), blockPagePrefix() + QStringLiteral("http%3A%2F%2Fspa.example%2Fblocked%2Fitem"));
}

}  // namespace
}  // namespace plumloft

namespace plumloft {
namespace {

// Firefox gives the extension a random origin; the app takes it for its own extension only because the user's
// profile maps the extension's id to it. Firefox runs headless here, with the extension installed in its profile
// and every address going through the loopback site as a proxy.
TEST_F(BrowserBridgeEndToEndTest, FirefoxIsServedThroughTheProfilesInstallationOfTheExtension) {
    const QString firefox = QStandardPaths::findExecutable(QStringLiteral("firefox-esr"));
    if (firefox.isEmpty()) {
        GTEST_SKIP() << "firefox-esr is not installed";
    }
    const QString root = desktop().home().path() + QStringLiteral("/.mozilla/firefox");
    const QString profile = root + QStringLiteral("/test.default");
    ASSERT_TRUE(QDir().mkpath(profile + QStringLiteral("/extensions")));
    ASSERT_TRUE(testing::writeFile(root + QStringLiteral("/profiles.ini"),
                                   "[Profile0]\nName=default\nIsRelative=1\nPath=test.default\nDefault=1\n"));
    // An unpacked extension installed in the profile (a proxy file naming its folder); ESR allows it unsigned.
    ASSERT_TRUE(
        testing::writeFile(profile + QStringLiteral("/extensions/") + QString::fromLatin1(BrowserSocketOrigin::bridgeGeckoID),
                           extension_.path().toUtf8()));
    ASSERT_TRUE(testing::writeFile(profile + QStringLiteral("/user.js"),
                                   QStringLiteral("user_pref(\"xpinstall.signatures.required\", false);\n"
                                                  "user_pref(\"extensions.autoDisableScopes\", 0);\n"
                                                  "user_pref(\"extensions.enabledScopes\", 15);\n"
                                                  "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                                                  "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                                                  "user_pref(\"network.proxy.type\", 1);\n"
                                                  "user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
                                                  "user_pref(\"network.proxy.http_port\", %1);\n"
                                                  "user_pref(\"network.proxy.allow_hijacking_localhost\", false);\n")
                                       .arg(site_.port())
                                       .toUtf8()));
    startApp();
    ASSERT_FALSE(HasFatalFailure());

    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MOZ_HEADLESS"), QStringLiteral("1"));
    browser.setProcessEnvironment(environment);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(firefox, {QStringLiteral("--headless"), QStringLiteral("--no-remote"), QStringLiteral("-profile"), profile,
                            QStringLiteral("http://social.example/feed")});
    ASSERT_TRUE(browser.waitForStarted(testing::Desktop::kDeadlineMs));
    const bool connected = desktop().waitForLog("(extension)", 1, 120000);
    const bool asked = desktop().waitForLog("Getting pause config for URL: http://social.example/feed");
    const bool paused = desktop().waitForLog("Got pause config");
    browser.terminate();
    if (!browser.waitForFinished(10000)) {
        browser.kill();
        browser.waitForFinished(5000);
    }
    EXPECT_TRUE(connected) << "Firefox's extension was not taken for PlumLoft's";
    EXPECT_TRUE(asked) << "the extension did not ask about the page";
    EXPECT_TRUE(paused);

    // The browser rows (the start's sheet lists them and keeps them fresh) read the profile: before Firefox ran,
    // it had no add-ons' list, so not the extension; running it, installed and enabled; switched off in the
    // profile's list of add-ons, installed but disabled.
    EXPECT_TRUE(desktop().waitForLog("{SETT} Browser access: Firefox reads Not installed"));
    EXPECT_TRUE(desktop().waitForLog("{SETT} Browser access: Firefox reads Installed and enabled"));
    const QString addons = profile + QStringLiteral("/extensions.json");
    QJsonObject list = QJsonDocument::fromJson(testing::readFile(addons)).object();
    QJsonArray entries = list.value(QStringLiteral("addons")).toArray();
    bool found = false;
    for (QJsonValueRef value : entries) {
        QJsonObject addon = value.toObject();
        if (addon.value(QStringLiteral("id")).toString() == QLatin1String(BrowserSocketOrigin::bridgeGeckoID)) {
            found = true;
            addon.insert(QStringLiteral("active"), false);
            addon.insert(QStringLiteral("userDisabled"), true);
            value = addon;
        }
    }
    ASSERT_TRUE(found) << "Firefox did not list the extension in " << addons.toStdString();
    list.insert(QStringLiteral("addons"), entries);
    ASSERT_TRUE(testing::writeFile(addons, QJsonDocument(list).toJson(QJsonDocument::Compact)));
    EXPECT_TRUE(desktop().waitForLog("{SETT} Browser access: Firefox reads Installed but disabled"));
}

}  // namespace
}  // namespace plumloft

namespace plumloft {
namespace {

// What the toolbar popup tells the user of the bridge: a program on the port that cannot prove it is this user's
// PlumLoft is named as such, and PlumLoft itself, once it has proved it, as connected.
TEST_F(BrowserBridgeEndToEndTest, ThePopupSaysWhenThePortsProgramCouldNotBeVerified) {
    ASSERT_TRUE(BridgeSecret::ensure(desktop().home().configHome() + QStringLiteral("/PlumLoft/bridge-secret")));
    ImpostorServer impostor(53412);
    ASSERT_TRUE(impostor.listening()) << "the product port is taken";
    startBrowser(QStringLiteral("http://news.example/today"));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(eventually([&] { return impostor.refused() >= 1; }, 60000)) << "the extension never tried the port";
    EXPECT_TRUE(popupReads(QStringLiteral("PlumLoft could not be verified"), 20)) << popupText().toStdString();
    EXPECT_NE(popupText().indexOf(QStringLiteral("did not prove it is your PlumLoft")), -1) << popupText().toStdString();
}

TEST_F(BrowserBridgeEndToEndTest, ThePopupSaysConnectedOncePlumLoftHasProvedItself) {
    // The secret of an earlier run, so that the host hands the extension the one the app proves.
    ASSERT_TRUE(BridgeSecret::ensure(desktop().home().configHome() + QStringLiteral("/PlumLoft/bridge-secret")));
    startBrowser(QStringLiteral("http://news.example/today"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(popupReads(QStringLiteral("PlumLoft is not running"), 20)) << popupText().toStdString();
    // The open popup follows the bridge as it changes.
    startApp();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(popupReads(QStringLiteral("Connected to PlumLoft"), 60)) << popupText().toStdString();
}

}  // namespace
}  // namespace plumloft
