#include <gtest/gtest.h>

#include "PlumLoft/browser/browser_connection_status.h"
#include "PlumLoft/browser/permissions_status.h"
#include "PlumLoft/browser/testing/fake_browser_extension_state_source.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/browser/websocket_server.h"
#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/cloud/testing/signed_out_cloud.h"
#include "PlumLoft/settings-window/settings_window_view.h"
#include "PlumLoft/settings-window/system_general_settings_model.h"
#include "PlumLoft/settings-window/testing/settings_window_fixture.h"
#include "PlumLoft/ui-kit/browser_connection_banner.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/current_locale.h"
#include "platform/foundation/testing/wait_for.h"
#include "viewkit/controls.h"

namespace plumloft {
namespace {

using viewkit::Key;
using viewkit::testing::HeadlessHost;

class SettingsWindowScreenTest : public testing::SettingsWindowFixture {
protected:
    HeadlessHost& open(SystemSettingsSection section) {
        controller_->show(section, false, std::nullopt);
        return window();
    }
    std::optional<QVariantMap> lastEvent(const QString& name) const {
        const auto found = events(name);
        return found.empty() ? std::nullopt : found.back().properties;
    }
};

TEST_F(SettingsWindowScreenTest, PasscodeLockHidesThePagesUntilThePasscodeIsTyped) {
    lockWithPasscode();
    HeadlessHost& host = open(SystemSettingsSection::browsers);
    EXPECT_TRUE(host.findText(QStringLiteral("Enter passcode")));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Check again")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Browsers")).accessibilityTraits() & viewkit::traits::selected);
    expectGolden(QStringLiteral("settings_gate"));

    // The sidebar still works while locked; the chosen page shows once the lock is passed.
    host.findLabel(QStringLiteral("Advanced")).tap();
    EXPECT_EQ(*controller_->section, SystemSettingsSection::advanced);
    EXPECT_TRUE(host.findText(QStringLiteral("Enter passcode")));

    enterPasscode(host, QStringLiteral("2580"));
    host.update();
    EXPECT_FALSE(host.findText(QStringLiteral("Enter passcode")));
    EXPECT_TRUE(host.findText(QStringLiteral("Count opens")));
}

TEST_F(SettingsWindowScreenTest, CommandWClosesTheWindowFromThePagesAndFromTheGate) {
    HeadlessHost& host = open(SystemSettingsSection::general);
    ASSERT_TRUE(host.findText(QStringLiteral("Launch at login")));
    EXPECT_TRUE(host.pressShortcut(QStringLiteral("w")));
    EXPECT_FALSE(window_->host) << "closed";
    EXPECT_FALSE(*controller_->isUnlocked);

    lockWithPasscode();
    HeadlessHost& gate = open(SystemSettingsSection::general);
    ASSERT_TRUE(gate.findText(QStringLiteral("Enter passcode")));
    EXPECT_TRUE(gate.pressShortcut(QStringLiteral("w")));
    EXPECT_FALSE(window_->host);
}

TEST_F(SettingsWindowScreenTest, EscapeOnTheGateClosesTheWindowWithOneLogLine) {
    lockWithPasscode();
    HeadlessHost& gate = open(SystemSettingsSection::general);
    ASSERT_TRUE(gate.findText(QStringLiteral("Enter passcode")));
    gate.pressKey(Key::Escape);
    EXPECT_FALSE(window_->host) << "closed";
    EXPECT_EQ(log().count(QStringLiteral("{SETT} Redesign settings gate cancelled")), 1);
}

TEST_F(SettingsWindowScreenTest, GeneralPageAppliesEachSwitchAtOnce) {
    HeadlessHost& host = open(SystemSettingsSection::general);
    expectGolden(QStringLiteral("settings_general"));
    expectGolden(QStringLiteral("settings_general_1x"), 1.0);

    struct Case {
        QString label;
        const char* key;
        const char* event;
        const char* property;
        Published<bool>& value;
    };
    const Case cases[] = {
        {QStringLiteral("Hide timer in the tray"), "hideUnlockTimer", "globalSettings-HideTimerInTopMenu", "enabled",
         settings_->hideUnlockTimer},
        {QStringLiteral("Re-enable locks when window loses focus"), "reEnableLockWhenAppLosesFocus",
         "globalSettingsRe-enablePasscodeLocks", "index", settings_->reEnableLockWhenAppLosesFocus},
        {QStringLiteral("Disable Quit in the tray"), "disableQuit", "globalSettings-DisableQuit", "disable",
         settings_->disableQuit},
    };
    // A Kivo holding the settings lock does not stand in the way of these, in either direction.
    kivo_.setSettingsLockingKivo(Kivo{});
    for (const Case& c : cases) {
        for (int flip = 0; flip < 2; ++flip) {
            const bool expected = !*c.value;
            tapSwitch(host, c.label);
            host.update();
            EXPECT_EQ(*c.value, expected) << c.label.toStdString();
            EXPECT_EQ(sharedDefaults().boolForKey(QString::fromLatin1(c.key)), expected) << c.key;
            const auto properties = lastEvent(QString::fromLatin1(c.event));
            ASSERT_TRUE(properties) << c.event;
            EXPECT_EQ(properties->value(QString::fromLatin1(c.property)), QVariant(expected)) << c.event;
        }
    }
    EXPECT_EQ(host.sheetCount(), 0u);
}

// The General page says what works on this desktop, follows a change of it, and leaves the row out when nothing
// is known.
TEST_F(SettingsWindowScreenTest, GeneralPageSaysWhatWorksOnThisDesktop) {
    HeadlessHost& host = open(SystemSettingsSection::general);
    EXPECT_FALSE(host.findText(QStringLiteral("This desktop")));

    const QString sway = QStringLiteral("On this desktop (sway, Wayland) PlumLoft sees the app in front.");
    services_->thisDesktop.set(sway);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("This desktop")));
    EXPECT_TRUE(host.findText(sway));

    const QString changed = sway + QStringLiteral(" Apps cannot be minimised here.");
    services_->thisDesktop.set(changed);
    host.update();
    EXPECT_TRUE(host.findText(changed));
}

// Under GNOME Shell with PlumLoft's extension off, the row offers to turn it on, asks once, and says what GNOME Shell
// answered; an answer that comes after the window closed touches nothing.
TEST_F(SettingsWindowScreenTest, ThisDesktopRowTurnsTheShellExtensionOn) {
    const QString summary = QStringLiteral(
        "On this desktop (GNOME, Wayland) PlumLoft notices when you are away. Turn on the PlumLoft extension "
        "(PlumLoft offers to do it for you), then log out and back in: GNOME loads extensions only when you log in.");
    std::vector<std::function<void(bool)>> requests;
    services_->enableShellExtension = [&requests](std::function<void(bool)> done) { requests.push_back(std::move(done)); };
    services_->thisDesktop.set(summary);
    services_->shellExtensionOff.set(true);

    struct Case {
        const char* name;
        bool enabled;
        QString says;
        const char* golden;
    };
    const Case cases[] = {
        {"turned on", true, QStringLiteral("The PlumLoft extension is turned on. Log out and back in to start it."),
         "settings_general_extension_turned_on"},
        {"refused", false,
         QStringLiteral("GNOME Shell did not turn the extension on. Open Extensions and turn on PlumLoft, then log "
                        "out and back in."),
         nullptr},
    };
    for (const Case& c : cases) {
        requests.clear();
        HeadlessHost& host = open(SystemSettingsSection::general);
        ASSERT_TRUE(host.findText(summary)) << c.name;
        const auto button = host.findLabel(QStringLiteral("Turn On Extension"));
        ASSERT_TRUE(button) << c.name;
        if (c.golden) {
            expectGolden(QStringLiteral("settings_general_extension_off"));
        }
        button.tap();
        host.update();
        EXPECT_FALSE(host.findLabel(QStringLiteral("Turn On Extension")).isEnabled()) << c.name;
        host.findLabel(QStringLiteral("Turn On Extension")).tap();
        host.update();
        ASSERT_EQ(requests.size(), 1u) << c.name << ": asked once while GNOME Shell has not answered";

        requests.front()(c.enabled);
        host.update();
        EXPECT_TRUE(host.findText(c.says)) << c.name;
        EXPECT_FALSE(host.findText(summary)) << c.name;
        EXPECT_FALSE(host.findLabel(QStringLiteral("Turn On Extension"))) << c.name;
        if (c.golden) {
            expectGolden(QString::fromLatin1(c.golden));
        }
        EXPECT_TRUE(host.pressShortcut(QStringLiteral("w")));
        ASSERT_FALSE(window_->host) << c.name;
    }

    // The window closed while GNOME Shell still had to answer: the late answer reaches no page.
    HeadlessHost& host = open(SystemSettingsSection::general);
    requests.clear();
    host.findLabel(QStringLiteral("Turn On Extension")).tap();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(host.pressShortcut(QStringLiteral("w")));
    ASSERT_FALSE(window_->host);
    requests.front()(true);
    HeadlessHost& reopened = open(SystemSettingsSection::general);
    EXPECT_TRUE(reopened.findLabel(QStringLiteral("Turn On Extension"))) << "a new page asks anew";

    // Once the extension answers, there is nothing to turn on.
    services_->shellExtensionOff.set(false);
    reopened.update();
    EXPECT_FALSE(reopened.findLabel(QStringLiteral("Turn On Extension")));
    EXPECT_TRUE(reopened.findText(summary));
}

TEST_F(SettingsWindowScreenTest, KivoLockRefusesOnlyTheLooseningSwitches) {
    settings_->launchAtLoginIntended.set(false);
    HeadlessHost& host = open(SystemSettingsSection::general);
    Kivo kivo;
    kivo.name = QStringLiteral("Desk Kivo");
    kivo_.setSettingsLockingKivo(kivo);

    tapSwitch(host, QStringLiteral("Launch at login"));
    EXPECT_TRUE(*settings_->launchAtLoginIntended) << "switching on applies at once";
    EXPECT_EQ(loginItemCalls_, std::vector<bool>{true});

    tapSwitch(host, QStringLiteral("Launch at login"));
    host.update();
    EXPECT_TRUE(*settings_->launchAtLoginIntended) << "switching off waits for the Kivo";
    EXPECT_EQ(loginItemCalls_, std::vector<bool>{true});
    EXPECT_EQ(host.sheetCount(), 1u) << "the Kivo's prompt";
    EXPECT_TRUE(controller_->gate()->kivoLockTitle->startsWith(QStringLiteral("Desk Kivo")));

    controller_->gate()->cancel();
    host.update();
    EXPECT_EQ(host.sheetCount(), 0u);
    settings_->reloadAppAfterForceQuit.set(true);
    tapSwitch(host, QStringLiteral("Relaunch after force quit"));
    EXPECT_TRUE(*settings_->reloadAppAfterForceQuit);
    EXPECT_TRUE(relaunchCalls_.empty());
    EXPECT_EQ(host.sheetCount(), 1u);
    controller_->gate()->cancel();
    host.update();

    kivo_.setSettingsLockingKivo(std::nullopt);
    host.update();
    tapSwitch(host, QStringLiteral("Relaunch after force quit"));
    EXPECT_FALSE(*settings_->reloadAppAfterForceQuit);
    EXPECT_FALSE(sharedDefaults().boolForKey(QStringLiteral("reloadAppAfterForceQuit")));
    EXPECT_EQ(relaunchCalls_, std::vector<bool>{false});
}

TEST_F(SettingsWindowScreenTest, QuitNowQuitsThroughTheProtectionWithoutStoringItOff) {
    settings_->disableQuit.set(false);
    HeadlessHost& host = open(SystemSettingsSection::general);
    EXPECT_FALSE(host.findText(QStringLiteral("Quit PlumLoft")));
    tapSwitch(host, QStringLiteral("Disable Quit in the tray"));
    host.update();
    ASSERT_TRUE(host.findText(QStringLiteral("Quit PlumLoft")));
    host.findLabel(QStringLiteral("Quit")).tap();
    EXPECT_EQ(quitRequestsSawDisableQuit_, std::vector<bool>{false});
    EXPECT_TRUE(*settings_->disableQuit) << "a refused quit leaves the protection on";
    EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("disableQuit")));

    tapSwitch(host, QStringLiteral("Disable Quit in the tray"));
    host.update();
    EXPECT_FALSE(host.findText(QStringLiteral("Quit PlumLoft")));
}

TEST_F(SettingsWindowScreenTest, UninstallAsksFirstUnlessAKivoRefuses) {
    HeadlessHost& host = open(SystemSettingsSection::general);
    host.findLabel(QStringLiteral("Uninstall")).tap();
    ASSERT_TRUE(host.alert());
    EXPECT_EQ(host.alert()->title, QStringLiteral("Uninstall PlumLoft?"));
    EXPECT_TRUE(host.tapAlertButton(QStringLiteral("Cancel")));
    EXPECT_EQ(uninstalls_, 0);
    EXPECT_TRUE(log().contains(QStringLiteral("Uninstall canceled")));

    host.findLabel(QStringLiteral("Uninstall")).tap();
    EXPECT_TRUE(host.tapAlertButton(QStringLiteral("Uninstall")));
    EXPECT_EQ(uninstalls_, 1);

    kivo_.setSettingsLockingKivo(Kivo{});
    host.findLabel(QStringLiteral("Uninstall")).tap();
    host.update();
    EXPECT_FALSE(host.alert());
    EXPECT_EQ(host.sheetCount(), 1u);
    EXPECT_EQ(uninstalls_, 1);
}

TEST_F(SettingsWindowScreenTest, StatusNotesFollowTheSettingAndTheServiceState) {
    using State = SettingsAppServices::RelaunchState;
    SystemGeneralSettingsModel model(*settings_, *controller_->gate(), *services_, &kivo_);

    struct LoginCase {
        bool intended;
        ServiceStatus status;
        bool note;
    };
    const LoginCase loginCases[] = {
        {false, ServiceStatus::notRegistered, false},   {true, ServiceStatus::enabled, false},
        {true, ServiceStatus::requiresApproval, false}, {true, ServiceStatus::notRegistered, true},
        {true, ServiceStatus::notFound, true},
    };
    for (const LoginCase& c : loginCases) {
        settings_->launchAtLoginIntended.set(c.intended);
        services_->loginStatus.set(c.status);
        EXPECT_EQ(model.launchAtLoginNote().has_value(), c.note) << c.intended << " " << static_cast<int>(c.status);
    }
    model.launchAtLoginNote()->action();
    EXPECT_EQ(retries_, 1);
    EXPECT_EQ(eventNamesSent().back(), QStringLiteral("launchAtLoginRetry"));

    struct RelaunchCase {
        bool on;
        State state;
        std::optional<QString> text;
    };
    const RelaunchCase relaunchCases[] = {
        {true, State::starting, std::nullopt},
        {true, State::enabled, std::nullopt},
        {true, State::removalFailed, std::nullopt},
        {true, State::requiresApproval,
         QStringLiteral("Turned off in your desktop's settings, so PlumLoft won't reopen after a force quit.")},
        {true, State::failed, QStringLiteral("Your desktop didn't start the relaunch service.")},
        {false, State::removalFailed, QStringLiteral("Relaunch is off, but its background service could not be removed.")},
        {false, State::failed, std::nullopt},
    };
    for (const RelaunchCase& c : relaunchCases) {
        settings_->reloadAppAfterForceQuit.set(c.on);
        services_->relaunchState.set(c.state);
        const auto note = model.relaunchNote();
        EXPECT_EQ(note ? std::optional<QString>(note->text) : std::nullopt, c.text) << c.on << " " << static_cast<int>(c.state);
    }
    settings_->reloadAppAfterForceQuit.set(true);
    services_->relaunchState.set(State::failed);
    model.relaunchNote()->action();
    EXPECT_EQ(relaunchCalls_, std::vector<bool>{true}) << "Try again registers again";
    services_->relaunchState.set(State::requiresApproval);
    model.relaunchNote()->action();
    EXPECT_EQ(loginItemsOpened_, 1);

    HeadlessHost& host = open(SystemSettingsSection::general);
    EXPECT_TRUE(
        host.findText(QStringLiteral("Turned off in your desktop's settings, so PlumLoft won't reopen after a force quit.")));
    expectGolden(QStringLiteral("settings_general_note"));
}

TEST_F(SettingsWindowScreenTest, StartOfDayLabelsAndChoice) {
    const struct {
        const char* locale;
        const char* labels[4];  // hours 0, 1, 12 and 23
    } cases[] = {
        {"en_US", {"12:00 AM", "1:00 AM", "12:00 PM", "11:00 PM"}},
        {"de_DE", {"00:00", "01:00", "12:00", "23:00"}},
    };
    for (const auto& c : cases) {
        testing::CurrentLocale locale{QLocale(QString::fromLatin1(c.locale))};
        const QStringList labels = SystemGeneralSettingsModel::startOfDayHourLabels();
        ASSERT_EQ(labels.size(), 24);
        EXPECT_EQ((QStringList{labels[0], labels[1], labels[12], labels[23]}),
                  (QStringList{c.labels[0], c.labels[1], c.labels[2], c.labels[3]}))
            << c.locale;
    }

    testing::CurrentLocale twelveHour{QLocale(QStringLiteral("en_US"))};
    HeadlessHost& host = open(SystemSettingsSection::general);
    openPicker(host, QStringLiteral("12:00 AM"));
    EXPECT_TRUE(host.chooseMenuItem(QStringLiteral("12:00 PM")));
    EXPECT_EQ(*settings_->startOfDayHour, 12);
    EXPECT_EQ(sharedDefaults().integerForKey(QStringLiteral("startOfDayHour")), 12);
}

TEST_F(SettingsWindowScreenTest, ProtectionScrollHappensOnceAfterTheLockIsPassed) {
    windowSize_ = QSizeF(880, 600);
    lockWithPasscode();
    controller_->show(SystemSettingsSection::general, false, SystemSettingsAnchor::protection);
    HeadlessHost& host = window();
    host.advance(0);
    EXPECT_EQ(*controller_->scrollTarget, SystemSettingsAnchor::protection) << "waits behind the lock";
    enterPasscode(host, QStringLiteral("2580"));
    host.advance(1);
    EXPECT_FALSE(*controller_->scrollTarget);
    const QRectF caption = host.findText(QStringLiteral("PROTECTION")).frame();
    EXPECT_LT(caption.top(), 300) << "scrolled up from about 450, as far as the page goes";

    // A target while another page shows is simply dropped.
    controller_->show(SystemSettingsSection::about, false, SystemSettingsAnchor::protection);
    host.advance(1);
    EXPECT_FALSE(*controller_->scrollTarget);
}

TEST_F(SettingsWindowScreenTest, AdvancedPageCountsOpensPerChosenOption) {
    EXPECT_EQ(SystemAdvancedSettings::countOpensLabels(),
              (QStringList{QStringLiteral("Per app"), QStringLiteral("Per app group")}));
    HeadlessHost& host = open(SystemSettingsSection::advanced);
    expectGolden(QStringLiteral("settings_advanced"));
    openPicker(host, QStringLiteral("Per app"));
    EXPECT_TRUE(host.chooseMenuItem(QStringLiteral("Per app group")));
    EXPECT_EQ(*settings_->countOpenSelectedOptionIndex, 1);
    EXPECT_EQ(sharedDefaults().integerForKey(QStringLiteral("countOpenSelectedOptionIndex")), 1);
    EXPECT_EQ(lastEvent(QStringLiteral("globalSettings-CountOpens"))->value(QStringLiteral("index")), QVariant(1));
}

// Someone whose tray icon went missing learns where it comes back, and can open the running desktop's own panel
// settings where it has a program for them; elsewhere the row says there is none rather than offer a button.
TEST_F(SettingsWindowScreenTest, GeneralPageHelpsBringTheTrayIconBack) {
    const QByteArray desktopBefore = qgetenv("XDG_CURRENT_DESKTOP");
    const QString extensions = QStringLiteral("/usr/share/applications/org.gnome.Extensions.desktop");
    workspace_.addInstalled({QStringLiteral("org.gnome.Extensions"), QStringLiteral("Extensions"), extensions, {}});
    services_->workspace = &workspace_;
    const struct {
        const char* desktop;
        bool opensSettings;
    } cases[] = {{"ubuntu:GNOME", true}, {"KDE", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        qputenv("XDG_CURRENT_DESKTOP", c.desktop);
        HeadlessHost& host = open(SystemSettingsSection::general);
        host.graph().invalidate();
        host.update();
        EXPECT_TRUE(host.findText(QStringLiteral("Add to the panel")));
        const viewkit::testing::Node button = host.findLabel(QStringLiteral("Open Panel Settings"));
        ASSERT_EQ(button.exists(), c.opensSettings);
        if (c.opensSettings) {
            button.tap();
            ASSERT_FALSE(workspace_.openedApplications().empty());
            EXPECT_EQ(workspace_.openedApplications().back().location, extensions);
        } else {
            EXPECT_TRUE(host.find(viewkit::testing::Query::textContaining(
                QStringLiteral("This computer's desktop has no panel settings PlumLoft can open."))));
        }
    }
    qputenv("XDG_CURRENT_DESKTOP", desktopBefore);
}

TEST_F(SettingsWindowScreenTest, AboutPageShowsTheVersionAndAsksForAnUpdateCheck) {
    EXPECT_EQ(SystemAboutSettings::versionText(QStringLiteral("2.4"), std::nullopt), QStringLiteral("2.4 (?)"));
    EXPECT_EQ(SystemAboutSettings::versionText(std::nullopt, std::nullopt), QStringLiteral("? (?)"));

    int checks = 0;
    const ObserverToken observer = NotificationCenter::defaultCenter().addObserver(QStringLiteral("CheckForUpdatesNotification"),
                                                                                   [&](const Notification&) { ++checks; });
    HeadlessHost& host = open(SystemSettingsSection::about);
    EXPECT_TRUE(host.findText(QStringLiteral("2.4 (118)")));
    expectGolden(QStringLiteral("settings_about"));
    host.findLabel(QStringLiteral("Check for Updates")).tap();
    EXPECT_EQ(checks, 1);
}

// Installed with the package manager, which updates and removes PlumLoft: neither an update check nor an uninstall
// that could only be refused is offered, and the pages say where updates come from and how to remove it.
TEST_F(SettingsWindowScreenTest, APackageInstallLeavesUpdatesAndRemovalToThePackageManager) {
    services_->packageRemovalCommand = QStringLiteral("plumloft --uninstall-user-files && sudo apt purge plumloft");
    HeadlessHost& about = open(SystemSettingsSection::about);
    EXPECT_FALSE(about.findLabel(QStringLiteral("Check for Updates")));
    EXPECT_TRUE(about.findText(QStringLiteral("From apt")));
    EXPECT_TRUE(about.findText(
        QStringLiteral("PlumLoft was installed with the package manager: its updates come with this computer's other updates.")));

    HeadlessHost& general = open(SystemSettingsSection::general);
    EXPECT_TRUE(general.findText(QStringLiteral("Uninstall PlumLoft")));
    EXPECT_FALSE(general.findLabel(QStringLiteral("Uninstall")));
    EXPECT_TRUE(general.findText(QStringLiteral("plumloft --uninstall-user-files && sudo apt purge plumloft")));
    expectGolden(QStringLiteral("settings_general_package_install"));
}

TEST_F(SettingsWindowScreenTest, BrowsersPageShowsConnectedBrowsersAndTheCompanionCard) {
    auto access = std::make_shared<SystemBrowserAccess>(workspace_, scripting_, Defaults::standard());
    auto companion = std::make_shared<TrimlyExtensionStatus>(workspace_, home_.configHome());
    // Its first look runs on a queue: settled before the test sets what it holds.
    ASSERT_TRUE(testing::waitFor([&] {
        loop_.runUntilIdle();
        return !companion->isRefreshing();
    }));
    services_->browserAccess = access;
    services_->companionExtension = companion;
    services_->workspace = &workspace_;

    HeadlessHost& host = open(SystemSettingsSection::browsers);
    // Showing the list refreshes it in the background; the rows below replace what that finds.
    access->waitForQueueForTesting();
    host.advance(0);
    std::vector<SystemBrowserAccess::Row> rows;
    for (const SystemBrowser& browser : knownSystemBrowsers()) {
        if (browser.name == QLatin1String("Google Chrome")) {
            rows.push_back({browser, SystemBrowserAccess::Access::allowed});
        } else if (browser.usesExtension) {
            rows.push_back({browser, SystemBrowserAccess::Access::needsExtension});
        }
    }
    access->rows.set(rows);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Allowed")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Check again")));
    EXPECT_TRUE(host.findText(QStringLiteral("Trimly social media")));
    EXPECT_TRUE(
        host.findText(QStringLiteral("Works in Chrome and other Chromium browsers, such as Brave, Edge and Vivaldi. Not in "
                                     "Firefox. It has its own settings, under its icon in the browser\u2019s toolbar, and "
                                     "doesn\u2019t follow your groups.")))
        << "the card says where the extension works";
    // No store page in this install: no button that could not act, and the card says why.
    EXPECT_FALSE(host.findText(QStringLiteral("Add to Chrome")));
    EXPECT_TRUE(host.findText(QStringLiteral("No store link in this install")));

    qputenv("PLUMLOFT_COMPANION_EXTENSION_STORE_URL", "https://store.example.org/detail/x");
    host.graph().invalidate();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Add to Chrome")));
    expectGolden(QStringLiteral("settings_browsers"));
    qunsetenv("PLUMLOFT_COMPANION_EXTENSION_STORE_URL");

    companion->installedIn.set({TrimlyExtension::browsers().front()});
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Installed in ") + TrimlyExtension::browsers().front().name));
    EXPECT_FALSE(host.findText(QStringLiteral("Add to Chrome")));
}

// Each browser row reads what its profiles say now, and follows a change while the page shows: one row per
// state, the button each state needs, and none where PlumLoft can do nothing.
TEST_F(SettingsWindowScreenTest, BrowsersPageRowsReadEachBrowsersExtensionState) {
    auto states = std::make_shared<FakeBrowserExtensionStateSource>();
    auto access = std::make_shared<SystemBrowserAccess>(workspace_, scripting_, Defaults::standard(), states);
    services_->browserAccess = access;
    const auto installed = [&](const char* bundleId, const char* name, const char* entry) {
        workspace_.addInstalled({QString::fromLatin1(bundleId),
                                 QString::fromLatin1(name),
                                 QStringLiteral("/usr/share/applications/") + QLatin1String(entry),
                                 {}});
    };
    installed("com.google.Chrome", "Chromium", "chromium.desktop");
    installed("com.brave.Browser", "Brave Browser", "brave-browser.desktop");
    installed("com.microsoft.edgemac", "Microsoft Edge", "microsoft-edge.desktop");
    installed("org.mozilla.firefox", "Firefox", "firefox-esr.desktop");
    states->set(QStringLiteral("chromium"), BrowserExtensionState::installedAndEnabled);
    states->set(QStringLiteral("brave"), BrowserExtensionState::installedButDisabled);
    states->set(QStringLiteral("edge"), BrowserExtensionState::needsUpdate);
    states->set(QStringLiteral("firefox"), BrowserExtensionState::notInstalled);
    scripting_.setSilentAnswers(QStringLiteral("com.google.Chrome"), {AutomationStatus::targetNotRunning});

    HeadlessHost& host = open(SystemSettingsSection::browsers);
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i) {
            loop_.runUntilIdle();
            access->waitForQueueForTesting();
        }
        host.update();
    };
    settle();
    EXPECT_TRUE(host.findText(QStringLiteral("Installed and enabled")));
    EXPECT_TRUE(host.findText(QStringLiteral("Installed but disabled")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Turn on PlumLoft's extension in Brave Browser")));
    EXPECT_TRUE(host.findText(QStringLiteral("Update the extension")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Update PlumLoft's extension in Microsoft Edge")));
    EXPECT_TRUE(host.findText(QStringLiteral("Not installed")));
    EXPECT_TRUE(host.findLabel(QStringLiteral("Add extension to Firefox")));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Add extension to Chromium"))) << "it has the extension";
    expectGolden(QStringLiteral("settings_browsers_extension_states"));

    // "Turn on" opens the browser where the extension is switched on, and says what to do there.
    host.findLabel(QStringLiteral("Turn on PlumLoft's extension in Brave Browser")).tap();
    settle();
    ASSERT_FALSE(workspace_.openedApplications().empty());
    EXPECT_EQ(workspace_.openedApplications().back().urls,
              QList<QUrl>{QUrl(QStringLiteral("chrome://extensions/?id=jpiahoepcepnapippjdfngjchjocaaig"))});
    EXPECT_TRUE(host.find(viewkit::testing::Query::textContaining(QStringLiteral("There, switch \"PlumLoft Blocker\" on."))));

    // Changed in the browsers while the page shows: the page follows within one poll.
    states->set(QStringLiteral("chromium"), BrowserExtensionState::browserNotFound);
    states->set(QStringLiteral("firefox"), BrowserExtensionState::installedAndEnabled);
    scripting_.setSilentAnswers(QStringLiteral("com.brave.Browser"), {AutomationStatus::granted});
    host.advance(SystemBrowserAccess::kPollSeconds);
    settle();
    EXPECT_TRUE(host.findText(QStringLiteral("Browser not found")));
    EXPECT_TRUE(host.findText(QStringLiteral("Chromium has no profile on this computer yet: start it once.")));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Add extension to Chromium"))) << "no button where PlumLoft can do nothing";
    EXPECT_FALSE(host.findLabel(QStringLiteral("Add extension to Firefox")));
    EXPECT_TRUE(host.findText(QStringLiteral("Allowed"))) << "Brave's extension connected";
    expectGolden(QStringLiteral("settings_browsers_extension_states_changed"));

    // Debian's Firefox ESR: "Add extension" gives the file it keeps for good and the steps to take it.
    states->set(QStringLiteral("firefox"), BrowserExtensionState::notInstalled);
    host.advance(SystemBrowserAccess::kPollSeconds);
    settle();
    host.findLabel(QStringLiteral("Add extension to Firefox")).tap();
    settle();
    EXPECT_TRUE(host.find(viewkit::testing::Query::textContaining(
        QStringLiteral("set xpinstall.signatures.required to false. Then open about:addons, choose \"Install Add-on From "
                       "File\u2026\" under the gear and pick this file:"))));
    ASSERT_TRUE(access->extensionHelp.get());
    EXPECT_TRUE(host.findText(access->extensionHelp.get()->package)) << "the file to pick is shown";
    EXPECT_TRUE(host.findLabel(QStringLiteral("Copy the extension's file")));

    // Another page: the browsers are no longer read.
    open(SystemSettingsSection::general);
    settle();
    const int reads = states->reads();
    host.advance(SystemBrowserAccess::kPollSeconds * 3);
    settle();
    EXPECT_EQ(states->reads(), reads);
}

// The browser permissions page opens from the Browsers page: opening it checks the browsers again, and its rows
// follow the checks.
TEST_F(SettingsWindowScreenTest, BrowsersPageOpensTheBrowserPermissionsPage) {
    PermissionsStatus& status = engine_->permissionStatus();
    services_->browserPermissions = std::shared_ptr<PermissionsStatus>(std::shared_ptr<void>(), &status);
    workspace_.addInstalled(
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"), QStringLiteral("/apps/chrome"), {}});
    HeadlessHost& host = open(SystemSettingsSection::browsers);
    EXPECT_TRUE(host.findText(QStringLiteral("Browser permissions")));
    EXPECT_FALSE(host.findText(QStringLiteral("Firefox (and similar)")));

    host.findLabel(QStringLiteral("Check browsers")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Firefox (and similar)"))) << "the page shows";
    EXPECT_TRUE(host.findLabel(QStringLiteral("Hide")));
    status.chromeInstalled.set(true);
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Chrome"))) << "a row as the checks finish";
    expectGolden(QStringLiteral("settings_browsers_permissions"));

    host.findLabel(QStringLiteral("Hide")).tap();
    host.update();
    EXPECT_FALSE(host.findText(QStringLiteral("Firefox (and similar)")));
}

// While the browsers cannot reach PlumLoft (another program holds its port) the Browsers page says so first, and
// says no more once they can.
TEST_F(SettingsWindowScreenTest, BrowsersPageSaysWhyWebsitesAreNotPausedUntilTheBrowsersCanConnect) {
    auto connection = std::make_shared<BrowserConnectionStatus>();
    connection->problem.set(BrowserConnectionStatus::portTakenText(WebSocketServer::kProductPort, QStringLiteral("ssh")));
    services_->browserConnection = connection;
    services_->companionExtension = std::make_shared<TrimlyExtensionStatus>(workspace_, home_.configHome());

    HeadlessHost& host = open(SystemSettingsSection::browsers);
    EXPECT_TRUE(host.findText(QString::fromLatin1(BrowserConnectionBanner::kTitle)));
    EXPECT_TRUE(host.findText(*connection->problem.get()));
    expectGolden(QStringLiteral("settings_browsers_not_connected"));

    connection->problem.set(std::nullopt);
    host.update();
    EXPECT_FALSE(host.findText(QString::fromLatin1(BrowserConnectionBanner::kTitle)));
    EXPECT_TRUE(host.findText(QStringLiteral("Trimly social media")));
}

TEST_F(SettingsWindowScreenTest, WithoutACloudProjectTheAccountRowOffersNothing) {
    auto session = std::make_shared<AccountSession>(AccountSession::Environment{});
    services_->account = [session] { return session; };
    HeadlessHost& host = open(SystemSettingsSection::general);
    EXPECT_TRUE(host.findText(QStringLiteral("Accounts are not available in this install")));
    EXPECT_TRUE(host.findText(*session->signInUnavailableReason()));
    EXPECT_FALSE(host.findLabel(QStringLiteral("Sign in"))) << "no button bound to fail";
    EXPECT_FALSE(host.findText(QStringLiteral("Sign in to share kivos with your other devices.")));
}

TEST_F(SettingsWindowScreenTest, AccountRowFollowsTheSession) {
    auto session = std::make_shared<AccountSession>(testing::signedOutCloud());
    services_->account = [session] { return session; };
    HeadlessHost& host = open(SystemSettingsSection::general);
    EXPECT_TRUE(host.findText(QStringLiteral("Not signed in")));
    expectGolden(QStringLiteral("settings_general_account"));
    host.findLabel(QStringLiteral("Sign in")).tap();
    host.update();
    EXPECT_EQ(host.sheetCount(), 1u);

    AccountInfo info;
    info.email = QStringLiteral("ada@example.com");
    session->state.set(AccountState::signedIn(info));
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Signed in"))) << "an empty name";
    EXPECT_TRUE(host.findText(QStringLiteral("ada@example.com")));
    info.displayName = QStringLiteral("Ada");
    info.email.clear();
    session->state.set(AccountState::signedIn(info));
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Ada")));
    EXPECT_FALSE(host.findText(QStringLiteral("ada@example.com")));
}

}  // namespace
}  // namespace plumloft
