#include "PlumLoft/startup/app_delegate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/startup/app_services.h"
#include "PlumLoft/startup/block_window_registry.h"
#include "PlumLoft/startup/launch_at_login_status.h"
#include "PlumLoft/startup/menu_bar_item.h"
#include "PlumLoft/startup/plumloft_app.h"
#include "PlumLoft/startup/relaunch_status.h"
#include "PlumLoft/startup/silent_update_installer.h"
#include "PlumLoft/startup/testing/startup_fakes.h"
#include "PlumLoft/startup/window_manager.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/hotkey/fake_global_hotkey.h"
#include "platform/input-state/fake_input_state.h"
#include "platform/network/fake_http_client.h"
#include "platform/notifications/fake_user_notification_center.h"
#include "platform/process/fake_processes.h"
#include "platform/service-management/fake_service_management.h"
#include "platform/workspace/fake_workspace.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft {
namespace {

using testing::FakeAppWindow;
using ::testing::HasSubstr;

constexpr ProcessId kOwnPid = 4242;
constexpr ProcessId kHelperPid = 777;

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// The delegate over the real engines (with fake platform services) and fakes of everything it drives.
class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest() : relaunchSuite_(Defaults::suite(key(relaunch_suite::kSuiteName))) {
        Logger::setClients(&profile_, &selfHosted_);
        ServiceManagement::setShared(&serviceManagement_);
        WindowManager::shared().forgetAll();
        BlockWindowManager::setShared(&blockWindows_);
        processes_.setCurrentProcessId(kOwnPid);
        processes_.add(kOwnPid, home_.path() + QStringLiteral("/bin/plumloft"), loop_.now() - 1);
        processes_.add(kHelperPid, home_.path() + QStringLiteral("/libexec/lazarine"), loop_.now() - 1);
        sharedDefaults().setBool(QStringLiteral("disableQuit"), false);
    }
    ~AppDelegateTest() override {
        delegate_.reset();
        registration_.reset();
        services_.reset();
        loop_.runUntilIdle();
        BlockWindowManager::setShared(nullptr);
        WindowManager::shared().forgetAll();
        ServiceManagement::setShared(nullptr);
        Logger::setClients(nullptr, nullptr);
    }

    AppDelegate& make() {
        delegate_.reset();
        registration_.reset();
        PlatformServices platform;
        platform.workspace = std::make_unique<FakeWorkspace>();
        platform.browserScripting = std::make_unique<FakeBrowserScripting>();
        auto input = std::make_unique<FakeInputState>();
        input_ = input.get();
        input_->setIdleSeconds(0);
        platform.inputState = std::move(input);
        platform.notifications = std::make_unique<FakeUserNotificationCenter>();
        platform.http = std::make_unique<FakeHttpClient>();
        services_ = std::make_unique<AppServices>(std::move(platform), AppServices::Options{0});
        AppDelegate::Environment environment{
            *services_,
            shell_,
            alerts_,
            status_,
            hotKey_,
            updater_,
            serviceManagement_,
            WindowManager::shared(),
            blockWindows_,
            center_,
            sharedDefaults(),
            Defaults::standard(),
            home_.path() + QStringLiteral("/bin/plumloft"),
            prefix_,
            launchedAtLogin_,
            [this](const QString& program) {
                relaunched_.push_back(program);
                return relaunchPossible_;
            },
            [this](const QString& path) -> std::optional<QString> {
                trashed_.push_back(path);
                return trashError_;
            },
            [this](const QString& path) { revealed_.push_back(path); },
            UserFiles::Places{(prefix_ ? *prefix_ : home_.path()) + QStringLiteral("/bin/plumloft"), home_.path(),
                              home_.configHome(), home_.dataHome()},
            [this](const QString& title, const QString& body) { notified_.push_back(title + QStringLiteral(": ") + body); },
            package_,
        };
        delegate_ = std::make_unique<AppDelegate>(environment);
        registration_ = std::make_unique<RelaunchHelperRegistration>(
            RelaunchHelperRegistration::Environment{serviceManagement_, processes_, &relaunchSuite_, sharedDefaults(),
                                                    Defaults::standard(), RelaunchStatus::shared(),
                                                    home_.path() + QStringLiteral("/libexec/lazarine"), QStringLiteral("1")},
            *delegate_);
        delegate_->setRelaunchRegistration(registration_.get());
        delegate_->setMainWindowMaker([this](bool redesign) -> std::shared_ptr<AppWindow> {
            if (!mainWindowAvailable_) {
                return nullptr;
            }
            madeMainWindows_.push_back(redesign);
            main_ = std::make_shared<FakeAppWindow>(QStringLiteral("settings"));
            return main_;
        });
        return *delegate_;
    }

    // Launches; the first window is drawn and the helper's start is answered at once.
    // Launches, and the application becomes active, inactive and active again before its first window is drawn
    // (the window's own activation, then the tray menu's).
    void launchActivatedBeforeTheFirstWindow() {
        make().applicationDidFinishLaunching();
        shell_.becomeActive(true);
        shell_.becomeActive(false);
        shell_.becomeActive(true);
        loop_.runUntilIdle();
    }

    void launch() {
        delegate_->applicationDidFinishLaunching();
        if (main_) {
            main_->drawn();
        }
        loop_.runUntilIdle();
        for (size_t i = 0; i < serviceManagement_.kickstarts.size(); ++i) {
            serviceManagement_.finishKickstart(i, 0);
        }
        loop_.runUntilIdle();
    }
    // An install prefix as `cmake --install` leaves it: the program, its browser host, and the list of what was
    // installed.
    QString installedPrefix() {
        const QString prefix = home_.path() + QStringLiteral("/opt/plumloft");
        EXPECT_TRUE(writeFile(prefix + QStringLiteral("/bin/plumloft"), "program"));
        EXPECT_TRUE(writeFile(prefix + QStringLiteral("/libexec/plumloft/plumloft-native-host"), "host"));
        EXPECT_TRUE(writeFile(prefix + QStringLiteral("/share/plumloft/install-manifest"),
                              "# PlumLoft install manifest: the files this installation put into its prefix\n"
                              "bin/plumloft\nlibexec/plumloft/plumloft-native-host\n"));
        return prefix;
    }
    // The entries a launch of the installation in `prefix` leaves in the home folder for the login item, the
    // relaunch helper and the application menu.
    void writeStartupEntries(const QString& prefix) {
        EXPECT_TRUE(writeFile(home_.configHome() + QStringLiteral("/autostart/plumloft.desktop"),
                              "[Desktop Entry]\nExec=" + prefix.toUtf8() + "/bin/plumloft\n"));
        EXPECT_TRUE(writeFile(home_.configHome() + QStringLiteral("/systemd/user/com.quenbrook.plumloftapp.helper.service"),
                              "[Service]\n"));
        EXPECT_TRUE(writeFile(home_.dataHome() + QStringLiteral("/applications/plumloft.desktop"),
                              "[Desktop Entry]\nExec=" + prefix.toUtf8() + "/bin/plumloft\n"));
    }
    static bool writeFile(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }
    std::vector<QString> eventNames() const { return plumloft::eventNames(selfHosted_.events()); }
    std::string logText() const { return home_.readLog().toStdString(); }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    Defaults& relaunchSuite_;
    NotificationCenter center_;
    FakeServiceManagement serviceManagement_;
    FakeProcesses processes_;
    testing::FakeApplicationShell shell_;
    testing::FakeAlerts alerts_;
    testing::FakeStatusItem status_;
    testing::FakeSoftwareUpdater updater_;
    testing::FakeKivoStartupServices kivo_;
    FakeGlobalHotKey hotKey_;
    BlockWindowRegistry blockWindows_;
    FakeInputState* input_ = nullptr;
    std::optional<QString> prefix_;
    std::optional<PackageInstall> package_;
    bool launchedAtLogin_ = false;
    bool mainWindowAvailable_ = true;
    std::optional<QString> trashError_;
    std::vector<QString> relaunched_;
    bool relaunchPossible_ = true;
    std::vector<QString> trashed_;
    std::vector<QString> revealed_;
    std::vector<QString> notified_;
    std::vector<bool> madeMainWindows_;
    std::shared_ptr<FakeAppWindow> main_;
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<RelaunchHelperRegistration> registration_;
};

TEST_F(AppDelegateTest, TheLaunchSequenceStartsEverythingInItsOrder) {
    sharedDefaults().setBool(QStringLiteral("cleanShutdown"), true);
    make();
    EXPECT_FALSE(AppDelegate::shared());
    launch();

    EXPECT_EQ(AppDelegate::shared(), delegate_.get());
    EXPECT_FALSE(sharedDefaults().boolForKey(QStringLiteral("cleanShutdown")));
    EXPECT_TRUE(sharedDefaults().contains(QStringLiteral("cleanShutdown")));
    EXPECT_TRUE(status_.shown);
    EXPECT_EQ(hotKey_.registeredHotKey(), (HotKeyCombination{1, 2560}));
    EXPECT_EQ(updater_.delegate, delegate_.get());
    EXPECT_EQ(updater_.starts, 1);
    EXPECT_TRUE(updater_.automaticChecks);
    EXPECT_EQ(updater_.automaticDownloads, true) << "silent updates read as on without the cloud";
    EXPECT_EQ(updater_.backgroundChecks, 1);
    EXPECT_EQ(updater_.confirmations, 1);
    EXPECT_FALSE(relaunchSuite_.boolForKey(key(relaunch_suite::kCleanShutdown)));
    EXPECT_EQ(relaunchSuite_.integerForKey(key(relaunch_suite::kMainAppPID)), kOwnPid);
    EXPECT_EQ(serviceManagement_.fakeAgent().registerCalls, 1) << "relaunch is on by default";
    EXPECT_EQ(RelaunchStatus::shared().state.get(), RelaunchStatus::State::enabled);
    EXPECT_EQ(kivo_.calls, (std::vector<std::string>{"startSettingsPull", "startCloudListeners", "startSettingsPullTimer"}));
    center_.post(QStringLiteral("didSignIn"));
    loop_.runUntilIdle();
    EXPECT_EQ(kivo_.calls.back(), "startSettingsPull");
    EXPECT_EQ(sharedDefaults().stringForKey(QStringLiteral("buildChannel")), QStringLiteral("direct"));
    EXPECT_THAT(eventNames(),
                ::testing::IsSupersetOf({QStringLiteral("relaunchOnByDefault"), QStringLiteral("launchAtLoginStatus")}));

    const std::string log = logText();
    const auto at = [&](const char* line) {
        const size_t position = log.find(line);
        EXPECT_NE(position, std::string::npos) << line;
        return position;
    };
    EXPECT_LT(at("Application did finish launching"), at("Opening onboarding/settings window"));
    EXPECT_LT(at("Opening onboarding/settings window"), at("Mark relaunch clean shutdown = false"));
    EXPECT_LT(at("Mark relaunch clean shutdown = false"), at("Configuring cloud services"));
    EXPECT_LT(at("Configuring cloud services"), at("Launch at login (launch): intended=false status=notRegistered"));
    EXPECT_LT(at("Launch at login (launch): intended=false status=notRegistered"), at("Setting up menu bar item"));
}

// Placing the tray item asks the session bus for a tray host and registers the item there: it appears once the
// first window is on the screen (on the next turn when the launch opens none), once, and an item that could not
// be placed is reported then.
TEST_F(AppDelegateTest, TheTrayItemAppearsOnceTheFirstWindowIsOnTheScreen) {
    struct Case {
        const char* name;
        bool opensWindow;
        bool itemAppears;
    };
    const Case cases[] = {
        {"first window", true, true},
        {"launch at login, no window", false, true},
        {"no tray and no room for the item", true, false},
    };
    sharedDefaults().setBool(QStringLiteral("redesign.firstRunCompleted"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowManager::shared().forgetAll();
        main_.reset();
        status_ = testing::FakeStatusItem();
        status_.appears = c.itemAppears;
        launchedAtLogin_ = !c.opensWindow;
        const size_t alertsBefore = alerts_.history.size();

        make().applicationDidFinishLaunching();
        if (c.opensWindow) {
            loop_.runUntilIdle();
            ASSERT_TRUE(main_);
            EXPECT_EQ(status_.shows, 0) << "placed before the first window was on the screen";
            main_->drawn();
        }
        loop_.runUntilIdle();
        EXPECT_EQ(status_.shows, 1);
        EXPECT_EQ(alerts_.history.size() - alertsBefore, c.itemAppears ? 0u : 1u);
        if (!c.itemAppears && alerts_.history.size() > alertsBefore) {
            EXPECT_EQ(alerts_.history.back().alert.message, QStringLiteral("Tray Icon Removed"));
        }
        loop_.advance(AppDelegate::kRelaunchRegistrationLimit + 1);
        EXPECT_EQ(status_.shows, 1) << "placed again at the time limit";
        status_.click(StatusItemClick::secondary);
        EXPECT_EQ(status_.menus.size(), 1u) << "the placed item did not take the click";
    }
}

// Registering the relaunch helper asks the service manager, another program: the first window comes first, the
// registration runs once, and activations meanwhile (the window's own, the tray menu's) ask nothing.
TEST_F(AppDelegateTest, TheRelaunchHelperIsRegisteredOnceAfterTheFirstWindowIsOnTheScreen) {
    FakeAppService& agent = serviceManagement_.fakeAgent();
    launchActivatedBeforeTheFirstWindow();
    ASSERT_TRUE(main_);
    EXPECT_EQ(agent.registerCalls, 0) << "registered before the first window was on the screen";
    EXPECT_EQ(agent.statusReads, 0);

    main_->drawn();
    loop_.runUntilIdle();
    EXPECT_EQ(agent.registerCalls, 1);
    for (size_t i = 0; i < serviceManagement_.kickstarts.size(); ++i) {
        serviceManagement_.finishKickstart(i, 0);
    }
    // The one check of the helper's build after the start.
    loop_.advance(AppDelegate::kRelaunchRegistrationLimit + 1);
    const int reads = agent.statusReads;
    for (int i = 0; i < 3; ++i) {
        shell_.becomeActive(false);
        shell_.becomeActive(true);
    }
    loop_.runUntilIdle();
    EXPECT_EQ(agent.registerCalls, 1) << "registered more than once";
    EXPECT_EQ(agent.statusReads, reads) << "activations asked the service manager again";

    // A window that is never drawn (no display) does not hold the registration back for good; a launch that opens
    // no window registers on the next turn.
    for (const bool opensWindow : {true, false}) {
        SCOPED_TRACE(opensWindow ? "window never drawn" : "no window");
        WindowManager::shared().forgetAll();
        main_.reset();
        agent.setStatus(ServiceStatus::notRegistered);
        launchedAtLogin_ = !opensWindow;
        sharedDefaults().setBool(QStringLiteral("redesign.firstRunCompleted"), true);
        const int before = agent.registerCalls;
        make().applicationDidFinishLaunching();
        loop_.runUntilIdle();
        EXPECT_EQ(agent.registerCalls - before, opensWindow ? 0 : 1);
        loop_.advance(AppDelegate::kRelaunchRegistrationLimit);
        EXPECT_EQ(agent.registerCalls - before, 1);
    }
}

// The remote configuration comes over the network: a launch fetches it once, after the first window is on the
// screen, however often the application becomes active before that; an activation after it fetches again.
TEST_F(AppDelegateTest, TheRemoteConfigurationIsFetchedOnceForALaunchAfterTheFirstWindow) {
    testing::FakeRemoteConfig remote;
    launchActivatedBeforeTheFirstWindow();
    ASSERT_TRUE(main_);
    EXPECT_EQ(remote.fetches, 0) << "fetched before the first window was on the screen";

    main_->drawn();
    loop_.runUntilIdle();
    EXPECT_EQ(remote.fetches, 1);
    loop_.advance(AppDelegate::kRelaunchRegistrationLimit + 1);
    EXPECT_EQ(remote.fetches, 1) << "fetched again at the time limit";

    shell_.becomeActive(false);
    shell_.becomeActive(true);
    loop_.runUntilIdle();
    EXPECT_EQ(remote.fetches, 2);
}

// Start-up work that talks to other programs or the disk waits for the first window, runs once and in order,
// before the relaunch helper's registration; work queued later runs on the next turn.
TEST_F(AppDelegateTest, WorkQueuedForAfterTheFirstWindowRunsOnceWhenItIsOnTheScreen) {
    FakeAppService& agent = serviceManagement_.fakeAgent();
    AppDelegate& delegate = make();
    std::vector<QString> ran;
    delegate.afterFirstWindow([&] { ran.push_back(QStringLiteral("first")); });
    delegate.afterFirstWindow([&] {
        ran.push_back(QStringLiteral("second"));
        EXPECT_EQ(agent.registerCalls, 0) << "the registration ran before the work queued ahead of it";
    });
    delegate.applicationDidFinishLaunching();
    loop_.runUntilIdle();
    ASSERT_TRUE(main_);
    EXPECT_TRUE(ran.empty()) << "ran before the first window was on the screen";

    main_->drawn();
    loop_.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(agent.registerCalls, 1);
    loop_.advance(AppDelegate::kRelaunchRegistrationLimit + 1);
    EXPECT_EQ(ran.size(), 2u) << "ran again at the time limit";

    delegate.afterFirstWindow([&] { ran.push_back(QStringLiteral("late")); });
    EXPECT_EQ(ran.size(), 2u);
    loop_.runUntilIdle();
    EXPECT_EQ(ran.back(), QStringLiteral("late"));
}

// The launch's update check asks the feed over the network and the Kivos' settings and focus sessions come from the
// cloud: they start once the first window is on the screen, however often the application becomes active before,
// and once.
TEST_F(AppDelegateTest, TheUpdateCheckAndTheKivosCloudWaitForTheFirstWindow) {
    const auto kivoCalls = [this](const char* call) { return int(std::count(kivo_.calls.begin(), kivo_.calls.end(), call)); };
    const std::pair<const char*, std::function<int()>> starts[] = {
        {"update check", [this] { return updater_.backgroundChecks; }},
        {"settings pull", [&] { return kivoCalls("startSettingsPull"); }},
        {"cloud listeners", [&] { return kivoCalls("startCloudListeners"); }},
        {"settings pull timer", [&] { return kivoCalls("startSettingsPullTimer"); }},
    };
    launchActivatedBeforeTheFirstWindow();
    ASSERT_TRUE(main_);
    for (const auto& [name, count] : starts) {
        EXPECT_EQ(count(), 0) << name << " before the first window was on the screen";
    }

    main_->drawn();
    loop_.runUntilIdle();
    loop_.advance(AppDelegate::kRelaunchRegistrationLimit + 1);
    for (const auto& [name, count] : starts) {
        EXPECT_EQ(count(), 1) << name;
    }
}

TEST_F(AppDelegateTest, TheFirstWindowOpensUnlessTheLaunchWasInTheBackgroundOrAtLogin) {
    struct Case {
        const char* name;
        bool backgroundStamp;
        bool atLogin;
        bool firstRunDone;
        const char* logged;  // null: the window opens
    };
    const Case cases[] = {
        {"ordinary launch", false, false, false, nullptr},
        {"helper's launch within a minute", true, true, false, "Opened in the background; not opening the window"},
        {"at login, first run done", false, true, true, "Opened at login; not opening the window"},
        {"at login, first run not done", false, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowManager::shared().forgetAll();
        main_.reset();
        launchedAtLogin_ = c.atLogin;
        if (c.backgroundStamp) {
            relaunchSuite_.setDouble(key(relaunch_suite::kBackgroundLaunchAt), loop_.now().timeIntervalSince1970() - 30);
        }
        sharedDefaults().setBool(QStringLiteral("redesign.firstRunCompleted"), c.firstRunDone);
        make().chooseFirstWindow();
        EXPECT_FALSE(relaunchSuite_.contains(key(relaunch_suite::kBackgroundLaunchAt))) << "the stamp is consumed";
        if (c.logged) {
            EXPECT_FALSE(main_);
            EXPECT_THAT(logText(), HasSubstr(c.logged));
        } else {
            ASSERT_TRUE(main_);
            EXPECT_TRUE(main_->isKeyWindow());
            EXPECT_EQ(main_->levels, std::vector<AppWindowLevel>{AppWindowLevel::floating});
            EXPECT_EQ(madeMainWindows_.back(), true) << "the new design";
        }
        delegate_.reset();
    }

    // Without the main window's screens there is nothing to open, and the launch goes on.
    mainWindowAvailable_ = false;
    launchedAtLogin_ = false;
    WindowManager::shared().forgetAll();
    make().chooseFirstWindow();
    EXPECT_THAT(logText(), HasSubstr("{SETT} No main window is available yet"));
}

TEST_F(AppDelegateTest, ReopenAndTheHotkeyOpenTheMainWindowButTheHelpersReopenDoesNot) {
    make();
    launch();
    const size_t made = madeMainWindows_.size();
    main_->close();
    shell_.activatesOnRequest = false;
    delegate_->applicationShouldHandleReopen(kHelperPid + 1);
    loop_.runUntilIdle();
    EXPECT_TRUE(main_->isKeyWindow()) << "a reopen from any other program opens the window";
    EXPECT_EQ(madeMainWindows_.size(), made) << "the same window is reused";
    EXPECT_EQ(main_->levels.back(), AppWindowLevel::floating) << "floating while the application is not active";

    main_->close();
    hotKey_.press({1, 2560});
    loop_.runUntilIdle();
    EXPECT_TRUE(main_->isKeyWindow());

    // The helper's reopen: the registration recognises its process and opens nothing.
    main_->close();
    processes_.add(kHelperPid + 5, home_.path() + QStringLiteral("/libexec/lazarine"), loop_.now());
    delegate_->applicationShouldHandleReopen(kHelperPid + 5);
    loop_.runUntilIdle();
    EXPECT_FALSE(main_->isVisible());
    EXPECT_THAT(logText(), HasSubstr("Ignoring reopen from the relaunch helper"));
}

TEST_F(AppDelegateTest, ActivationChecksPromptsAndWindowLevels) {
    make();
    launch();
    main_->levels.clear();
    shell_.becomeActive(true);
    EXPECT_EQ(main_->levels, std::vector<AppWindowLevel>{AppWindowLevel::normal});
    EXPECT_THAT(logText(), ::testing::Not(HasSubstr("Launch at login (active)"))) << "logged only when the status changed";
    serviceManagement_.fakeMainApp().setStatus(ServiceStatus::enabled);
    shell_.becomeActive(false);
    EXPECT_EQ(main_->resignKeys, 1);
    shell_.becomeActive(true);
    EXPECT_THAT(logText(), HasSubstr("{ APP} Launch at login (active): intended=false status=enabled"));

    // Ctrl+H hides the application only while the main window is key.
    EXPECT_TRUE(shell_.pressHideShortcut());
    main_->key = false;
    EXPECT_FALSE(shell_.pressHideShortcut());
    EXPECT_EQ(shell_.hides, 1);

    // Becoming active during an uninstall does nothing.
    prefix_.reset();
    delegate_->uninstall();
    const size_t levels = main_->levels.size();
    shell_.becomeActive(false);
    shell_.becomeActive(true);
    EXPECT_EQ(main_->levels.size(), levels + 1) << "only the resign's level change";
}

TEST_F(AppDelegateTest, AnAllowedQuitWritesTheCleanMarksAndEndsTheLoop) {
    struct Case {
        const char* name;
        TerminationRequest request;
        bool sessionEnd;
    };
    const Case cases[] = {{"ordinary quit", {}, false}, {"logout", {QStringLiteral("log out")}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell_.quits = 0;
        make();
        launch();
        delegate_->requestTermination(c.request);
        EXPECT_EQ(shell_.quits, 1);
        EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("cleanShutdown")));
        EXPECT_EQ(relaunchSuite_.boolForKey(key(relaunch_suite::kCleanShutdown)), !c.sessionEnd);
        EXPECT_EQ(relaunchSuite_.contains(key(relaunch_suite::kSessionEndQuitAt)), c.sessionEnd);
        EXPECT_EQ(updater_.installOnQuitCalls, 1);
        delegate_->requestTermination(c.request);
        EXPECT_EQ(shell_.quits, 1) << "once";
        updater_.installOnQuitCalls = 0;
        delegate_.reset();
    }
    EXPECT_THAT(logText(), HasSubstr("{ APP} Application will terminate"));
}

TEST_F(AppDelegateTest, QuitProtectionKeepsTheApplicationRunning) {
    sharedDefaults().setBool(QStringLiteral("disableQuit"), true);
    make();
    launch();
    delegate_->requestTermination();
    EXPECT_EQ(shell_.quits, 0);
    EXPECT_FALSE(sharedDefaults().boolForKey(QStringLiteral("cleanShutdown")));
    EXPECT_EQ(alerts_.history.back().alert.message, QStringLiteral("PlumLoft stays open"));
    delegate_->requestTermination({std::nullopt, true});
    EXPECT_EQ(shell_.quits, 1) << "an interrupt at the terminal still ends it";
}

TEST_F(AppDelegateTest, UninstallRemovesTheEntriesTrashesThePrefixAndQuits) {
    sharedDefaults().setBool(QStringLiteral("disableQuit"), true);
    prefix_ = installedPrefix();
    writeStartupEntries(*prefix_);
    make();
    launch();
    kivo_.lock = KivoSettingsLock{QStringLiteral("K"), QStringLiteral("Kivo"), std::nullopt, QString()};
    delegate_->uninstall();
    EXPECT_TRUE(trashed_.empty()) << "a Kivo lock stops the uninstall";
    kivo_.lock.reset();

    serviceManagement_.fakeMainApp().setStatus(ServiceStatus::enabled);
    delegate_->uninstall();
    EXPECT_EQ(trashed_, std::vector<QString>{*prefix_});
    EXPECT_EQ(serviceManagement_.fakeMainApp().status(), ServiceStatus::notRegistered);
    EXPECT_EQ(RelaunchStatus::shared().state.get(), RelaunchStatus::State::disabled);
    EXPECT_FALSE(relaunchSuite_.boolForKey(key(relaunch_suite::kRelaunchEnabled)));
    ASSERT_EQ(notified_.size(), 1u);
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("the autostart entry"));
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("the application menu entry"));
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("(moved to the Trash)"));
    const auto uninstalled = selfHosted_.events().back();
    EXPECT_EQ(uninstalled.name, QStringLiteral("uninstalled"));
    EXPECT_EQ(uninstalled.properties->value(QStringLiteral("trashed")), true);
    delegate_->uninstall();
    EXPECT_EQ(trashed_.size(), 1u) << "once";

    loop_.advance(0.9);
    EXPECT_EQ(shell_.quits, 0);
    loop_.advance(0.1);
    EXPECT_EQ(shell_.quits, 1) << "quits a second later, quit protection notwithstanding";
}

// What PlumLoft keeps in the home folder outlives the installation unless uninstall takes it too: the bridge
// secret, the extension's records and the browsers' host manifests go with the entries; the user's files beside
// them and another installation's manifest stay.
TEST_F(AppDelegateTest, UninstallTakesWhatPlumLoftKeepsInTheHomeAndLeavesTheUsers) {
    prefix_ = installedPrefix();
    writeStartupEntries(*prefix_);
    const QString config = home_.configHome();
    const auto manifest = [](const QString& host) {
        return QStringLiteral(
                   "{\"name\": \"app.plumloft.bridge\", \"path\": \"%1\", \"type\": \"stdio\", "
                   "\"allowed_origins\": [\"chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/\"]}")
            .arg(host)
            .toUtf8();
    };
    struct File {
        QString path;
        QByteArray contents;
        bool removed;
    };
    const std::vector<File> files = {
        {config + QStringLiteral("/chromium/NativeMessagingHosts/app.plumloft.bridge.json"),
         manifest(*prefix_ + QStringLiteral("/libexec/plumloft/plumloft-native-host")), true},
        {config + QStringLiteral("/PlumLoft/bridge-secret"), QByteArray(32, 'k'), true},
        {config + QStringLiteral("/PlumLoft/extension-presence/chromium-Default"), "{}", true},
        {home_.dataHome() + QStringLiteral("/applications/plumloft.desktop"), {}, true},
        // Another installation's, whose host is still there.
        {config + QStringLiteral("/google-chrome/NativeMessagingHosts/app.plumloft.bridge.json"),
         manifest(QStringLiteral("/bin/sh")), false},
        // The user's own, beside PlumLoft's.
        {config + QStringLiteral("/autostart/notes.desktop"), "[Desktop Entry]\nExec=notes\n", false},
        {config + QStringLiteral("/chromium/NativeMessagingHosts/com.example.notes.json"), "{}", false},
        {config + QStringLiteral("/PlumLoft/notes-of-the-user.txt"), "kept", false},
        {home_.dataHome() + QStringLiteral("/applications/notes.desktop"), "[Desktop Entry]\nExec=notes\n", false},
    };
    for (const File& file : files) {
        if (!file.contents.isNull()) {
            ASSERT_TRUE(writeFile(file.path, file.contents)) << file.path.toStdString();
        }
    }
    serviceManagement_.fakeMainApp().setStatus(ServiceStatus::enabled);
    make();
    launch();
    delegate_->uninstall();

    ASSERT_EQ(trashed_, std::vector<QString>{*prefix_});
    EXPECT_EQ(serviceManagement_.fakeMainApp().status(), ServiceStatus::notRegistered);
    EXPECT_EQ(serviceManagement_.fakeAgent().status(), ServiceStatus::notRegistered);
    for (const File& file : files) {
        EXPECT_EQ(QFileInfo::exists(file.path), !file.removed) << file.path.toStdString();
    }
    ASSERT_EQ(notified_.size(), 1u);
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("the relaunch helper's user unit "));
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("the bridge secret "));
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("the browser host manifest "));
}

// A prefix shared with the user's own files (`--prefix ~/.local`) would go to the trash with them: uninstall
// removes nothing, says why at once and keeps running.
TEST_F(AppDelegateTest, UninstallRefusesAPrefixThatHoldsTheUsersFiles) {
    struct Case {
        const char* name;
        const char* userFile;  // relative to the prefix; none for none
        bool dropManifest;
        const char* says;
    };
    const Case cases[] = {
        {"a file of the user's", "bin/their-tool", false, "holds bin/their-tool, which PlumLoft did not install"},
        {"a folder of the user's", "Documents/letter.txt", false, "holds Documents, which PlumLoft did not install"},
        {"no list of what was installed", nullptr, true, "no readable list of the files PlumLoft installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(home_.path() + QStringLiteral("/opt")).removeRecursively();
        prefix_ = installedPrefix();
        const QString userFile = c.userFile ? *prefix_ + QLatin1Char('/') + QLatin1String(c.userFile) : QString();
        if (c.userFile) {
            ASSERT_TRUE(writeFile(userFile, "the user's own"));
        }
        if (c.dropManifest) {
            QFile::remove(*prefix_ + QStringLiteral("/share/plumloft/install-manifest"));
        }
        serviceManagement_.fakeMainApp().setStatus(ServiceStatus::enabled);
        alerts_.pending.clear();
        make();
        launch();
        delegate_->uninstall();

        EXPECT_TRUE(trashed_.empty());
        ASSERT_EQ(alerts_.pending.size(), 1u);
        EXPECT_EQ(alerts_.pending[0].alert.message, QStringLiteral("PlumLoft was not uninstalled"));
        EXPECT_THAT(alerts_.pending[0].alert.informativeText.toStdString(), HasSubstr(c.says));
        EXPECT_THAT(alerts_.pending[0].alert.informativeText.toStdString(), HasSubstr("Nothing was removed."));
        EXPECT_EQ(serviceManagement_.fakeMainApp().status(), ServiceStatus::enabled) << "the autostart entry stays";
        EXPECT_TRUE(notified_.empty());
        if (c.userFile) {
            QFile file(userFile);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "the user's own");
        }
        alerts_.answer(0);
        loop_.advance(5);
        EXPECT_EQ(shell_.quits, 0) << "PlumLoft keeps running";
    }
}

// Installed with the package manager, PlumLoft removes nothing itself, however freely it could write the prefix
// (as the superuser may): the user is told the command that removes the package.
TEST_F(AppDelegateTest, UninstallOfAPackageInstallLeavesItToThePackageManager) {
    prefix_ = installedPrefix();
    package_ = PackageInstall{QStringLiteral("plumloft")};
    serviceManagement_.fakeMainApp().setStatus(ServiceStatus::enabled);
    make();
    launch();
    delegate_->uninstall();

    EXPECT_TRUE(trashed_.empty());
    EXPECT_TRUE(notified_.empty());
    EXPECT_EQ(serviceManagement_.fakeMainApp().status(), ServiceStatus::enabled) << "the autostart entry stays";
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.message, QStringLiteral("Remove PlumLoft with the package manager"));
    EXPECT_THAT(alerts_.pending[0].alert.informativeText.toStdString(),
                HasSubstr("run this in a terminal: plumloft --uninstall-user-files && sudo apt purge plumloft"));
    alerts_.answer(0);
    loop_.advance(5);
    EXPECT_EQ(shell_.quits, 0) << "PlumLoft keeps running";
}

// The trash refuses the folder: the user is told what was and was not removed, the application stays until they
// have read it, and then the file manager shows the folder and the application quits. No notification claims an
// uninstall that did not happen.
TEST_F(AppDelegateTest, AnUninstallThatCannotTrashStaysUntilTheUserHasSeenItAndShowsTheFolder) {
    prefix_ = installedPrefix();
    trashError_ = QStringLiteral("no trash here");
    writeStartupEntries(*prefix_);
    make();
    launch();
    delegate_->uninstall();
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.message, QStringLiteral("Finish removing PlumLoft"));
    const std::string text = alerts_.pending[0].alert.informativeText.toStdString();
    EXPECT_THAT(text, HasSubstr("Removed the relaunch helper's user unit "));
    EXPECT_THAT(text, HasSubstr("the autostart entry "));
    EXPECT_THAT(text, HasSubstr("Not removed: " + prefix_->toStdString()));
    EXPECT_TRUE(notified_.empty()) << "nothing says PlumLoft was uninstalled";
    EXPECT_EQ(selfHosted_.events().back().properties->value(QStringLiteral("trashed")), false);

    loop_.advance(60);
    EXPECT_EQ(shell_.quits, 0) << "the alert stays up: the application does not quit under it";
    EXPECT_TRUE(revealed_.empty());
    alerts_.answer(0);
    EXPECT_EQ(revealed_, std::vector<QString>{*prefix_});
    EXPECT_EQ(shell_.quits, 1);

    // Run from a build tree, only the entries go.
    prefix_.reset();
    trashed_.clear();
    make();
    delegate_->uninstall();
    EXPECT_TRUE(trashed_.empty());
    EXPECT_THAT(logText(), HasSubstr("Uninstall: PlumLoft runs from a build tree; only its entries were removed"));

    // Entries that stay are named, and the notification does not call that an uninstall.
    notified_.clear();
    serviceManagement_.fakeMainApp().setStatus(ServiceStatus::enabled);
    serviceManagement_.fakeMainApp().unregisterError = ServiceError{QStringLiteral("read-only autostart folder")};
    make();
    delegate_->uninstall();
    ASSERT_EQ(notified_.size(), 1u);
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("PlumLoft was partly uninstalled: "));
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("Not removed: the autostart entry "));
    EXPECT_THAT(notified_[0].toStdString(), HasSubstr("read-only autostart folder."));
}

TEST_F(AppDelegateTest, EraseRelaunchStartsTheNewInstanceAfterThisOneEnds) {
    sharedDefaults().setBool(QStringLiteral("disableQuit"), true);
    make();
    launch();
    EXPECT_TRUE(delegate_->relaunchAfterReset());
    EXPECT_EQ(relaunched_, std::vector<QString>{home_.path() + QStringLiteral("/bin/plumloft")});
    loop_.advance(0.2);
    EXPECT_EQ(shell_.quits, 1);
    EXPECT_THAT(eventNames(), ::testing::Not(::testing::Contains(QStringLiteral("quitAttempt"))));
}

TEST_F(AppDelegateTest, EraseWithoutAPossibleRelaunchKeepsRunning) {
    relaunchPossible_ = false;
    make();
    launch();
    EXPECT_FALSE(delegate_->relaunchAfterReset()) << "the erased settings are then read again instead";
    loop_.advance(1);
    EXPECT_EQ(shell_.quits, 0);
    EXPECT_THAT(logText(), HasSubstr("Could not arrange the relaunch"));
}

TEST_F(AppDelegateTest, UpdatesAreAnnouncedInTheTrayAndInstalledWhenIdleOrAsked) {
    make();
    launch();
    delegate_->standardUserDriverWillHandleShowingUpdate(false, {QStringLiteral("1.2.0"), QStringLiteral("1.2.0")});
    EXPECT_TRUE(delegate_->updateBadgeVisible());
    EXPECT_TRUE(delegate_->menuBarItem().hasUpdateAvailableItem());
    delegate_->standardUserDriverDidReceiveUserAttention({});
    EXPECT_FALSE(delegate_->updateBadgeVisible());

    // A downloaded update waits for a quiet moment, then relaunches in the background.
    int installs = 0;
    std::vector<bool> userAsked;
    EXPECT_TRUE(delegate_->updaterWillInstallUpdateOnQuit({QStringLiteral("1.2.0"), QStringLiteral("1.2.0")}, [&](bool user) {
        ++installs;
        userAsked.push_back(user);
    }));
    EXPECT_EQ(installs, 0);
    input_->setIdleSeconds(601);
    loop_.advance(60);
    EXPECT_EQ(installs, 1);
    EXPECT_TRUE(relaunchSuite_.contains(key(relaunch_suite::kBackgroundLaunchAt)));

    // Asked for: the waiting update installs at once and the next start opens its window.
    relaunchSuite_.remove(key(relaunch_suite::kBackgroundLaunchAt));
    input_->setIdleSeconds(0);
    delegate_->updaterWillInstallUpdateOnQuit({QStringLiteral("1.3.0"), QStringLiteral("1.3.0")}, [&](bool user) {
        ++installs;
        userAsked.push_back(user);
    });
    center_.post(QStringLiteral("CheckForUpdatesNotification"));
    loop_.runUntilIdle();
    ASSERT_EQ(alerts_.pending.size(), 1u);
    EXPECT_EQ(alerts_.pending[0].alert.message, QStringLiteral("PlumLoft 1.3.0 is ready to install"));
    alerts_.answer(0);
    EXPECT_EQ(installs, 2);
    EXPECT_EQ(userAsked, (std::vector<bool>{false, true})) << "only the install the user chose shows what goes wrong";
    EXPECT_FALSE(relaunchSuite_.contains(key(relaunch_suite::kBackgroundLaunchAt)));
    delegate_->installPendingUpdate();
    EXPECT_EQ(updater_.userChecks, 1) << "nothing waits: the updater checks with its own alerts";

    // The updater's relaunch is never refused.
    sharedDefaults().setBool(QStringLiteral("disableQuit"), true);
    delegate_->services().settings().disableQuit.set(true);
    delegate_->updaterWillRelaunchApplication();
    delegate_->requestTermination();
    EXPECT_EQ(shell_.quits, 1);
    EXPECT_TRUE(relaunchSuite_.boolForKey(key(relaunch_suite::kCleanShutdown)));
}

TEST_F(AppDelegateTest, TheLaunchAtLoginWishIsMigratedOnce) {
    make();
    serviceManagement_.fakeMainApp().setStatus(ServiceStatus::enabled);
    RizovOdurivGlobalSettings& settings = delegate_->services().settings();
    PlumLoftApp::migrateLaunchAtLoginIntent(sharedDefaults(), settings, serviceManagement_.mainApp());
    EXPECT_TRUE(*settings.launchAtLoginIntended);
    EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("launchAtLoginIntended")));
    serviceManagement_.fakeMainApp().setStatus(ServiceStatus::notRegistered);
    PlumLoftApp::migrateLaunchAtLoginIntent(sharedDefaults(), settings, serviceManagement_.mainApp());
    EXPECT_TRUE(*settings.launchAtLoginIntended) << "later launches leave the wish alone";
    EXPECT_THAT(logText(), HasSubstr("{ APP} Migrating launchAtLoginIntended from current status: true"));
}

}  // namespace
}  // namespace plumloft
