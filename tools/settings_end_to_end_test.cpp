// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool: a plain click on
// the tray icon opens the popover with today's row of a stored group and a click elsewhere closes it; with
// quitting disabled, the tray menu's "Quit" offers "Open Settings", which opens the settings window at its
// protection options, its pages kept behind the passcode until it is typed; and with Chromium running
// PlumLoft's extension, the Browsers page shows that browser as allowed. Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "PlumLoft/blocking/testing/dev_tools_browser.h"
#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/network/testing/headless_chromium.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::centreOf;
using testing::DevToolsBrowser;
using testing::eventually;
using testing::Geometry;
using testing::XvfbSession;

constexpr QRgb kAccent = 0x8F97FF;    // the group row's dot and the sidebar's selection text colour
constexpr QRgb kPositive = 0x5FC46B;  // "Allowed"

class SettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("top"), QStringLiteral("right")));

        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        app_.setProcessEnvironment(*environment);
        app_.setProcessChannelMode(QProcess::MergedChannels);

        // A stored group that limits one site, a finished first run, and a passcode lock.
        RizovOdurivInstance news;
        news.groupName = QStringLiteral("News");
        news.customSites.push_back(
            MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("news.example"), RuleAction::block));
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(shared, {news});
        shared.setBool(QString::fromLatin1(kFirstRunCompletedKey), true);
        // "Quit" in the tray menu then offers "Open Settings".
        shared.setBool(QStringLiteral("disableQuit"), true);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        {
            RizovOdurivGlobalSettings settings(shared);
            ASSERT_TRUE(settings.storePasscode(QStringLiteral("2580")));
            settings.passcodeSettingEnabled.set(true);
            settings.savePasscodeSettingEnabled();
        }
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(testing::binaryDir()).filePath(QStringLiteral("tests/settings_end_to_end_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        browser_.reset();
        testing::endApplication(app_);
        if (HasFailure()) {
            output_ += app_.readAll();
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", output_.right(6000).constData(),
                         testing::readFile(home_.logFilePath()).right(8000).constData());
        }
    }

    QByteArray log() {
        while (app_.waitForReadyRead(10)) {
            output_ += app_.readAll();
        }
        return testing::readFile(home_.logFilePath());
    }
    bool waitForLog(const QByteArray& text, int milliseconds = 30000) {
        return eventually([&] { return log().contains(text) || app_.state() == QProcess::NotRunning; }, milliseconds) &&
               log().contains(text);
    }
    static void pause(int milliseconds) { testing::runEventsFor(milliseconds); }
    bool xdotool(const QStringList& arguments) { return session_.run(QStringLiteral("xdotool"), arguments).has_value(); }
    bool click(int x, int y, int button = 1) {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("sleep"),
                        QStringLiteral("0.2"), QStringLiteral("click"), QString::number(button)});
    }
    // The largest visible window of the app with exactly this name (popups may carry the application's name).
    uint32_t appWindow(const QString& name) {
        const auto out =
            session_.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--pid"), QString::number(app_.processId()),
                                                     QStringLiteral("--name"), QLatin1Char('^') + name + QLatin1Char('$')});
        uint32_t largest = 0;
        int largestArea = 0;
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            const uint32_t window = line.trimmed().toUInt();
            const auto geometry = window ? testing::geometryOnRoot(session_, window) : std::nullopt;
            if (geometry && geometry->width * geometry->height > largestArea) {
                largest = window;
                largestArea = geometry->width * geometry->height;
            }
        }
        return largest;
    }
    // The part of the screen a window covers.
    QImage shotOf(uint32_t window) {
        const auto geometry = testing::geometryOnRoot(session_, window);
        const QImage screen = session_.screenshot();
        return geometry ? screen.copy(geometry->x, geometry->y, geometry->width, geometry->height) : QImage();
    }
    uint32_t appWindowOfSize(int width, int height) {
        const auto out = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), QStringLiteral(".*")});
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            const uint32_t window = line.trimmed().toUInt();
            const auto geometry = window ? testing::geometryOnRoot(session_, window) : std::nullopt;
            if (geometry && geometry->width == width && geometry->height == height) {
                return window;
            }
        }
        return 0;
    }
    int visibleWindows() {
        const auto out = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), QStringLiteral(".*")});
        return static_cast<int>(out.value_or(QByteArray()).trimmed().split('\n').size());
    }
    static int pixelsOf(const QImage& image, QRgb color) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += (image.pixel(x, y) & 0xFFFFFF) == color ? 1 : 0;
            }
        }
        return count;
    }
    void keep(const QString& name) { session_.screenshot().save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QByteArray output_;
    QString shots_;
    std::unique_ptr<DevToolsBrowser> browser_;
};

TEST_F(SettingsEndToEndTest, TrayPopoverSettingsWindowBehindThePasscodeAndTheConnectedBrowser) {
    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("Status item uses popover")) << "the tray item never ticked";
    uint32_t main = 0;
    ASSERT_TRUE(eventually([&] { return (main = appWindow(QStringLiteral("PlumLoft"))) != 0; })) << "no main window";
    const auto mainGeometry = testing::geometryOnRoot(session_, main);
    ASSERT_TRUE(mainGeometry);
    const auto tray = testing::geometryOnRoot(session_, session_.clientWindow(QStringLiteral("panel")));
    ASSERT_TRUE(tray);
    pause(800);

    // A plain click on the tray icon: the popover hangs below it with the group's row (its accent dot); a click
    // elsewhere closes it.
    const int before = visibleWindows();
    ASSERT_TRUE(click(tray->x + tray->width / 2, tray->y + tray->height / 2));
    ASSERT_TRUE(waitForLog("Opening menu bar popover")) << "the click did not open the popover";
    pause(800);
    keep(QStringLiteral("popover"));
    const QImage screen = session_.screenshot();
    EXPECT_GE(pixelsOf(screen.copy(0, tray->y + tray->height, screen.width(), 300), kAccent), 4)
        << "no group row (its dot) under the tray icon";
    EXPECT_EQ(visibleWindows(), before + 1);
    ASSERT_TRUE(click(mainGeometry->x + mainGeometry->width / 2, mainGeometry->y + mainGeometry->height - 120));
    pause(600);
    EXPECT_EQ(visibleWindows(), before) << "the popover stayed open";

    // With quitting disabled, the tray menu's "Quit" explains why and offers the settings window.
    ASSERT_TRUE(click(tray->x + tray->width / 2, tray->y + tray->height / 2, 3));
    pause(600);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")}));
    pause(1200);
    keep(QStringLiteral("quit_alert"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space")}));
    ASSERT_TRUE(waitForLog("Opening redesign settings window (general)")) << "the alert did not open the settings window";
    // The settings window: the app's visible window of its fixed size.
    uint32_t settings = 0;
    ASSERT_TRUE(eventually([&] { return (settings = appWindowOfSize(880, 600)) != 0; })) << "no settings window";
    pause(1000);
    keep(QStringLiteral("settings_locked"));

    // The passcode opens the pages.
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("2580")}));
    ASSERT_TRUE(waitForLog("passwordUnlock")) << "the passcode did not unlock the settings window";
    pause(800);
    keep(QStringLiteral("settings_general"));

    // Chromium with PlumLoft's extension: the Browsers page shows it allowed.
    if (testing::HeadlessChromium::binary().isEmpty()) {
        GTEST_SKIP() << "chromium is not installed (install it with tools/install-deps)";
    }
    QTemporaryDir extension;
    const QString source = testing::binaryDir() + QStringLiteral("/Resources/PlumLoftFirefoxExtension");
    for (const char* file : {"manifest.json", "background.js", "block.html", "block.js", "block.css"}) {
        ASSERT_TRUE(QFile::copy(source + QLatin1Char('/') + QLatin1String(file),
                                extension.path() + QLatin1Char('/') + QLatin1String(file)))
            << file;
    }
    browser_ = std::make_unique<DevToolsBrowser>();
    browser_->showOnDisplay(session_.environment());
    ASSERT_TRUE(browser_->start(QStringLiteral("about:blank"), {QStringLiteral("--load-extension=") + extension.path(),
                                                                QStringLiteral("--disable-extensions-except=") + extension.path(),
                                                                QStringLiteral("--window-size=700,500")}))
        << browser_->error().toStdString();
    ASSERT_TRUE(eventually([&] { return log().contains("(extension)") || output_.contains("(extension)"); }, 30000))
        << "the extension did not connect";

    ASSERT_TRUE(xdotool({QStringLiteral("windowactivate"), QString::number(settings)}));
    pause(800);
    const auto window = testing::geometryOnRoot(session_, settings);
    ASSERT_TRUE(window);
    // The sidebar's second row, "Browsers".
    ASSERT_TRUE(click(window->x + 100, window->y + 121));
    pause(1500);
    keep(QStringLiteral("settings_browsers"));
    EXPECT_TRUE(eventually([&] { return pixelsOf(shotOf(settings), kPositive) >= 20; }, 10000))
        << "the Browsers page does not show a connected browser";
}

}  // namespace
}  // namespace plumloft
