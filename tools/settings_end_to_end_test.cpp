// The real `plumloft` on a private X11 desktop (Xvfb, Openbox and a tray), driven with xdotool: a plain click on
// the tray icon opens the popover with today's row of a stored group and a click elsewhere closes it; with
// quitting disabled, the tray menu's "Quit" offers "Open Settings", which opens the settings window at its
// protection options, its pages kept behind the passcode until it is typed; and with Chromium running
// PlumLoft's extension, the Browsers page shows that browser as allowed. Screenshots are kept in the build tree.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>

#include "PlumLoft/blocking/testing/dev_tools_browser.h"
#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/foundation/defaults.h"
#include "platform/network/testing/headless_chromium.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::DevToolsBrowser;
using testing::eventually;
using testing::pixelsOf;
using testing::Window;

constexpr QRgb kAccent = 0x8F97FF;    // the group row's dot and the sidebar's selection text colour
constexpr QRgb kPositive = 0x5FC46B;  // "Allowed"
const QSize kSettingsWindowSize(880, 600);

class SettingsEndToEndTest : public testing::DesktopTest {
protected:
    // The extension reaches the application on the product's port only.
    SettingsEndToEndTest() : DesktopTest({.tray = testing::TrayPlace::topRight, .productPort = true}) {}

    void SetUp() override {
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
        DesktopTest::SetUp();
    }

    // The first window of the application that was not among `before` and that `test` picks.
    std::string windows() { return desktop().windowList().toStdString(); }

    std::unique_ptr<DevToolsBrowser> browser_;
};

TEST_F(SettingsEndToEndTest, TrayPopoverSettingsWindowBehindThePasscodeAndTheConnectedBrowser) {
    testing::Desktop& desktop = this->desktop();
    ASSERT_TRUE(desktop.startApplication());
    const auto main = desktop.waitForWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << windows();
    const auto tray = desktop.tray();
    ASSERT_TRUE(tray);

    // A plain click on the tray icon: the popover hangs below it with the group's row (its accent dot); a click
    // elsewhere closes it.
    const std::vector<Window> before = desktop.windows();
    ASSERT_TRUE(desktop.click(tray->center()));
    ASSERT_TRUE(desktop.waitForLog("Opening menu bar popover")) << "the click did not open the popover";
    const auto popover = desktop.waitForWindow(testing::newSince(before));
    ASSERT_TRUE(popover) << "no popover window\n" << windows();
    const QRect underTray(0, tray->bottom() + 1, desktop.screenshot().width(), 300);
    EXPECT_TRUE(eventually([&] { return pixelsOf(desktop.screenshot(), kAccent, underTray) >= 4; }))
        << "no group row (its dot) under the tray icon";
    desktop.keep(QStringLiteral("popover"));
    EXPECT_EQ(desktop.windows().size(), before.size() + 1);
    ASSERT_TRUE(desktop.click(QPoint(main->frame.center().x(), main->frame.bottom() - 120)));
    EXPECT_TRUE(eventually([&] { return desktop.windows().size() == before.size(); })) << "the popover stayed open";

    // With quitting disabled, the tray menu's "Quit" explains why and offers the settings window.
    ASSERT_TRUE(desktop.click(tray->center(), 3));
    ASSERT_TRUE(desktop.waitForWindow(testing::newSince(before))) << "no tray menu\n" << windows();
    ASSERT_TRUE(desktop.key(QStringLiteral("Up Return")));
    const auto alert = desktop.focusWindow(
        testing::newSince(before, [&](const Window& w) { return w.id != main->id && w.frame.height() > 60; }));
    ASSERT_TRUE(alert) << "no alert after Quit\n" << windows();
    desktop.keep(desktop.stillScreen(alert->frame), QStringLiteral("quit_alert"));
    ASSERT_TRUE(desktop.key(QStringLiteral("Tab space")));
    ASSERT_TRUE(desktop.waitForLog("Opening redesign settings window (general)")) << "the alert did not open the settings window";
    // The settings window: the app's visible window of its fixed size.
    const auto settings = desktop.focusWindow([](const Window& w) { return w.frame.size() == kSettingsWindowSize; });
    ASSERT_TRUE(settings) << "no settings window\n" << windows();
    desktop.keep(desktop.stillScreen(settings->frame), QStringLiteral("settings_locked"));

    // The passcode opens the pages.
    ASSERT_TRUE(desktop.type(QStringLiteral("2580")));
    ASSERT_TRUE(desktop.waitForLog("passwordUnlock")) << "the passcode did not unlock the settings window";
    desktop.keep(desktop.stillScreen(settings->frame), QStringLiteral("settings_general"));

    // Chromium with PlumLoft's extension: the Browsers page shows it allowed.
    if (testing::HeadlessChromium::binary().isEmpty()) {
        GTEST_SKIP() << "chromium is not installed (install it with tools/install-deps)";
    }
    browser_ = std::make_unique<DevToolsBrowser>();
    const QStringList extension =
        browser_->bridgeExtension(testing::binaryDir() + QStringLiteral("/Resources/PlumLoftFirefoxExtension"),
                                  testing::binaryDir() + QStringLiteral("/bin/plumloft-native-host"));
    ASSERT_FALSE(extension.isEmpty()) << browser_->error().toStdString();
    browser_->showOnDisplay(desktop.session().environment());
    ASSERT_TRUE(browser_->start(QStringLiteral("about:blank"), extension + QStringList{QStringLiteral("--window-size=700,500")}))
        << browser_->error().toStdString();
    ASSERT_TRUE(desktop.waitForLog("(extension)")) << "the extension did not connect";

    ASSERT_TRUE(desktop.focusWindow([&](const Window& w) { return w.id == settings->id; })) << windows();
    // The sidebar's second row, "Browsers".
    ASSERT_TRUE(desktop.click(settings->frame.topLeft() + QPoint(100, 121)));
    EXPECT_TRUE(eventually([&] { return pixelsOf(desktop.screenshot(), kPositive, settings->frame) >= 20; }))
        << "the Browsers page does not show a connected browser";
    desktop.keep(QStringLiteral("settings_browsers"));
}

}  // namespace
}  // namespace plumloft
