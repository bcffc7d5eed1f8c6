#include "PlumLoft/startup/plumloft_app.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

#include "PlumLoft/blocking/block_window_manager.h"
#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/native_host_registration.h"
#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar.h"
#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar_row.h"
#include "PlumLoft/daily-goal-ui/daily_goal_page_model.h"
#include "PlumLoft/main-window/redesign_route.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/pause-ui/pause_gallery.h"
#include "PlumLoft/settings-lock/erase_all_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-window/menu_bar_popover.h"
#include "PlumLoft/startup/app_delegate.h"
#include "PlumLoft/startup/app_global_settings_services.h"
#include "PlumLoft/startup/app_initializer.h"
#include "PlumLoft/startup/app_services.h"
#include "PlumLoft/startup/application_picker_windows.h"
#include "PlumLoft/startup/block_window_registry.h"
#include "PlumLoft/startup/cloud_startup.h"
#include "PlumLoft/startup/crash_report_notice.h"
#include "PlumLoft/startup/kivo_engine_startup.h"
#include "PlumLoft/startup/kivo_list_screens.h"
#include "PlumLoft/startup/kivo_screen_services.h"
#include "PlumLoft/startup/kivo_startup_services.h"
#include "PlumLoft/startup/launch_prompts.h"
#include "PlumLoft/startup/layer_status_item_surface.h"
#include "PlumLoft/startup/main_window_services.h"
#include "PlumLoft/startup/qt_app_windows.h"
#include "PlumLoft/startup/qt_platform_adapters.h"
#include "PlumLoft/startup/relaunch_services.h"
#include "PlumLoft/startup/settings_window_services.h"
#include "PlumLoft/startup/shell_panel_status_item_surface.h"
#include "PlumLoft/startup/tray_popover.h"
#include "PlumLoft/startup/updater_alerts.h"
#include "PlumLoft/startup/window_manager.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/hotkey/global_hotkey_x11.h"
#include "platform/notifications/user_notification_center.h"
#include "platform/process/companion_program.h"
#include "platform/process/open_after_exit.h"
#include "platform/service-management/login_session.h"
#include "platform/service-management/service_management.h"
#include "platform/service-management/xdg_autostart_login_item.h"
#include "platform/session/desktop_session.h"
#include "platform/updates/feed_updater.h"
#include "platform/workspace/gnome_shell_bridge.h"
#include "platform/workspace/window_level_x11.h"
#include "viewkit/qt/host_window.h"

namespace plumloft {

PlumLoftApp::PlumLoftApp(Options options) {
    // Start-up changes dozens of settings before the first window; they reach the files together once that
    // window is on the screen (finishLaunching).
    holdStartupWrites(true);
    // The settings and the engine come first; the analytics identities after them.
    settingsServices_ = std::make_unique<AppGlobalSettingsServices>(sharedDefaults());
    // The presence engine answers the blocking engine from its first decision on.
    kivo_ = std::make_unique<KivoEngineStartup>(RunLoop::main());
    services_ = std::make_unique<AppServices>(PlatformServices::createLinux(), AppServices::Options::fromServiceSettings(),
                                              *settingsServices_);
    analyticsClients_ = installAnalyticsClients();
    Logger::setUpProfileAnalytics();
    Logger::setUpSelfHostedAnalytics();

    // The block window: the level service, the registry the engine consults, and the presenter.
    windowLevel_ = services_->session() ? services_->session()->makeWindowLevel() : std::make_unique<WindowLevelX11>();
    viewkit::qt::HostWindow::setHighestLevelService(windowLevel_.get());
    blockWindows_ = std::make_unique<BlockWindowRegistry>();
    BlockWindowManager::setShared(blockWindows_.get());
    NotificationCenter& center = NotificationCenter::defaultCenter();
    windows_ = std::make_unique<QtAppWindows>(services_->engine(), services_->workspace(), center);
    DesktopSession* session = services_->session();
    viewkit::qt::HostWindow::setMinimizeHonoured(!session || !session->backends().minimizeIgnored);
    if (session && session->windowBackends().blockWindow == DesktopWindowBackends::BlockWindow::waylandOverlay) {
        windows_->setOverlayConnection(session->wayland());
        // Without a tray the status item goes on the same layer shell, at the top right.
        WaylandConnection* wayland = session->wayland();
        viewkit::qt::StatusItem::setFallbackSurfaceFactory(
            [wayland] { return std::make_unique<LayerStatusItemSurface>(*wayland); });
    }
    if (session && session->gnomeShell()) {
        // GNOME Shell shows no tray of its own: without one, the item goes in the top bar through PlumLoft's
        // extension, where that speaks the top-bar part of its interface; else a window of its own.
        GnomeShellBridge* shell = session->gnomeShell();
        viewkit::qt::StatusItem::setFallbackSurfaceFactory([shell]() -> std::unique_ptr<viewkit::qt::StatusItemSurface> {
            if (!shell->offersPanelItem()) {
                return nullptr;
            }
            return std::make_unique<ShellPanelStatusItemSurface>(*shell);
        });
    }
    appConfig_ = std::make_shared<AppConfig>();
    // The settings live as long as the application; the windows only borrow them.
    const std::shared_ptr<RizovOdurivGlobalSettings> settings(std::shared_ptr<void>(), &services_->settings());
    windows_->setPauseContent([theme = appConfig_, settings](
                                  const std::shared_ptr<PauseSession>& session) { return pauseScreen(session, theme, settings); },
                              *appConfig_->mainThemeBlockBackgroundColor);
    initializer_ = std::make_unique<AppInitializer>(
        AppInitializer::Environment{services_->workspace(), center, *blockWindows_, WindowManager::shared(),
                                    [this](const PauseConfig& config) { return windows_->makeBlockWindow(config); }});
    initializer_->setUpObservers();

    // What the delegate drives.
    shell_ = std::make_unique<QtApplicationShell>();
    alerts_ = std::make_unique<MessageBoxAlerts>();
    statusItem_ = std::make_unique<TrayStatusItem>();
    hotKey_ = session ? session->makeGlobalHotKey() : std::make_unique<GlobalHotKeyX11>();
    updaterAlerts_ = std::make_unique<UpdaterAlerts>(*alerts_);
    const QString executable = QCoreApplication::applicationFilePath();
    const FeedUpdater::Settings updateSettings =
        FeedUpdater::settingsFromEnvironment(QCoreApplication::applicationVersion(), executable);
    // The browsers start this installation's host for the extension, whichever way PlumLoft was installed or run.
    const QString nativeHost =
        companionProgram(executable, QStringLiteral("plumloft-native-host"), QStringLiteral("../libexec/plumloft"));
    NativeHostRegistration::registerForUser(nativeHost, QDir::homePath(), locations::configHome());
    updater_ = std::make_unique<FeedUpdater>(
        updateSettings, *services_->http(), *updaterAlerts_,
        FeedUpdater::Actions{
            [](const QString& program) {
                return openAfterExit(program, QCoreApplication::applicationPid(), AppDelegate::kRelaunchWaitLimit).succeeded();
            },
            [this] { delegate_->requestTermination(); }});
    // The relaunch helper's services come before the delegate: they choose the service-management layer.
    relaunch_ = std::make_unique<RelaunchServices>();
    UserNotificationCenter& notifications = services_->notifications();
    delegate_ = std::make_unique<AppDelegate>(AppDelegate::Environment{
        *services_,
        *shell_,
        *alerts_,
        *statusItem_,
        *hotKey_,
        *updater_,
        ServiceManagement::shared(),
        WindowManager::shared(),
        *blockWindows_,
        center,
        sharedDefaults(),
        Defaults::standard(),
        executable,
        FeedUpdater::installPrefixOf(executable),
        options.launchedAsLoginItem,
        [](const QString& program) {
            return openAfterExit(program, QCoreApplication::applicationPid(), AppDelegate::kRelaunchWaitLimit).succeeded();
        },
        [](const QString& path) -> std::optional<QString> {
            if (QFile::moveToTrash(path)) {
                return std::nullopt;
            }
            return QStringLiteral("the desktop's trash did not take %1").arg(path);
        },
        // The folder that holds the path, where the user can take it to the trash.
        [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath())); },
        UserFiles::Places{executable, QDir::homePath(), locations::configHome(), locations::dataHome()},
        [&notifications](const QString& title, const QString& body) {
            notifications.add({QStringLiteral("plumloft.uninstalled"), title + QStringLiteral(". ") + body, false, std::nullopt});
        },
        updateSettings.package,
    });
    relaunch_->setHost(delegate_.get());
    delegate_->setRelaunchRegistration(&relaunch_->registration());
    // The main window's settings-lock gate; the settings window makes its own.
    gate_ = std::make_shared<PasswordGateManager>(services_->settings());
    delegate_->setGateManager(gate_);
    EraseAllSettings::setRelaunchAfterReset([this] { return delegate_->relaunchAfterReset(); });
    // Attestation, then the cloud services, when the launch has finished; everything that talks to the cloud
    // comes after.
    delegate_->setCloudConfiguration([this] {
        cloud_ = configureCloudServices(services_->workspace(),
                                        [this](std::function<void()> work) { delegate_->afterFirstWindow(std::move(work)); });
    });
    delegate_->setMainWindowMaker([this](bool redesign) { return windows_->makeMainWindow(redesign); });
    mainWindow_ = std::make_unique<MainWindowServices>(*services_, *shell_, gate_, appConfig_);
    kivoScreens_ = installKivoScreens(kivo_->engine(), gate_, mainWindow_->shell(), &services_->settings(),
                                      &services_->workspace(), &kivo_->focus());
    installKivoListScreens(mainWindow_->shell(), kivo_->engine(), kivo_->focus(), services_->settings(), mainWindow_->gate(),
                           services_->workspace());
    mainWindow_->install(*windows_, *delegate_);
    delegate_->menuBarItem().setDailyGoalTitle([] { return dailyGoalMenuBarTitle(); });
    settingsWindow_ = std::make_unique<SettingsWindowServices>(*services_, appConfig_, *shell_);
    settingsWindow_->install(*delegate_, *mainWindow_, &relaunch_->registration());
    installMenuBarPopover();
    installApplicationPickerWindows(services_->workspace());

    delegate_->launchPrompts().recordFeedbackFirstLaunch();
    delegate_->launchPrompts().recordOnboardingTriggered();
    migrateLaunchAtLoginIntent(sharedDefaults(), services_->settings(), ServiceManagement::shared().mainApp());
    KivoStartupServices::shared().startFocusTimer();

    log(LogCategory::APP, QStringLiteral("App initialization completed"));
}

void PlumLoftApp::holdStartupWrites(bool hold) {
    if (startupWritesHeld_ == hold) {
        return;
    }
    startupWritesHeld_ = hold;
    for (Defaults* suite : {&sharedDefaults(), &Defaults::standard()}) {
        if (hold) {
            suite->holdWrites();
        } else {
            suite->releaseWrites();
        }
    }
}

PlumLoftApp::~PlumLoftApp() {
    holdStartupWrites(false);
    shutdownMonitor_.reset();
    relaunch_->setHost(nullptr);
    EraseAllSettings::setRelaunchAfterReset(nullptr);
    delegate_.reset();
    menuBarPopover_.reset();
    trayPopover_.reset();
    settingsWindow_.reset();
    WindowManager::shared().forgetAll();
    removeApplicationPickerWindows();
    mainWindow_.reset();
    kivoScreens_.reset();
    gate_.reset();
    relaunch_.reset();
    updater_.reset();
    initializer_.reset();
    BlockWindowManager::setShared(nullptr);
    WindowManager::shared().forgetAll();
    blockWindows_.reset();
    viewkit::qt::HostWindow::setHighestLevelService(nullptr);
    viewkit::qt::HostWindow::setMinimizeHonoured(true);
    viewkit::qt::StatusItem::setFallbackSurfaceFactory({});
    kivo_.reset();
}

std::shared_ptr<RizovOdurivGlobalSettings> PlumLoftApp::settings() {
    // Owned by the services, which outlive every window.
    return std::shared_ptr<RizovOdurivGlobalSettings>(&services_->settings(), [](RizovOdurivGlobalSettings*) {});
}

void PlumLoftApp::installMenuBarPopover() {
    DesktopSession* session = services_->session();
    // On Wayland the popover lies on the layer shell, where the pause window does.
    WaylandConnection* layerShell =
        session && session->windowBackends().blockWindow == DesktopWindowBackends::BlockWindow::waylandOverlay
            ? session->wayland()
            : nullptr;
    trayPopover_ = std::make_unique<TrayPopover>(statusItem_->item(), layerShell, QGuiApplication::desktopFileName());
    MenuBarPopoverActions actions;
    actions.openMainWindow = [this] {
        delegate_->openSettings();
        // A compositor lets the window take the focus (or switches to its workspace) only with a token of the
        // user's click; the popover's own click gives one where no panel handed one over. Raised again with it.
        trayPopover_->takeActivationToken([this](const QString& token) {
            if (token.isEmpty()) {
                return;
            }
            qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
            delegate_->openSettings();
        });
    };
    actions.quitApp = [this] { delegate_->quitApp(); };
    actions.workspace = &services_->workspace();
    // Once the goal is set up the popover leads with it; a click opens today's breakdown.
    actions.dailyGoalRow = [](std::function<void()> open) -> std::optional<viewkit::View> {
        if (!dailyGoalMenuBarRowText()) {
            return std::nullopt;
        }
        return viewkit::Make<DailyGoalMenuBarRow>(std::function<void()>([open = std::move(open)] {
            DailyGoalPageModel::requestOpen(DailyGoalOpenRequest::day(0));
            open();
        }));
    };
    menuBarPopover_ =
        std::make_unique<SystemMenuBarPopover>(std::shared_ptr<RizovOdurivState>(std::shared_ptr<void>(), &services_->engine()),
                                               this->settings(), *trayPopover_, std::move(actions));
    trayPopover_->setController(menuBarPopover_.get());
    delegate_->menuBarItem().setPopover(trayPopover_.get());
}

void PlumLoftApp::finishLaunching() {
    delegate_->afterFirstWindow([this] {
        holdStartupWrites(false);
        // The notification server is another program on the session bus.
        services_->notifications().start();
        kivo_->startPowerEvents();
        // Listening for the paired Kivos asks the Bluetooth service, on the system bus, for the radio.
        KivoStartupServices::shared().startScanning(false);
        // The system shutting down ends the session as a logout does. Watching for it asks the system bus.
        shutdownMonitor_ = std::make_unique<ShutdownMonitor>([this](const QString& reason) {
            TerminationRequest request;
            request.sessionEndReason = reason;
            delegate_->requestTermination(request);
        });
    });
    delegate_->applicationDidFinishLaunching();
    if (mainWindow_->shell().notices) {
        offerUntoldCrashReport(*mainWindow_->shell().notices, Defaults::standard(), Clock::current().now());
        if (relaunch_->registration().relaunchGaveUpAt()) {
            mainWindow_->shell().notices->setRelaunchStopped();
        }
    }
}

void PlumLoftApp::reopen(std::optional<qint64> opener) {
    delegate_->applicationShouldHandleReopen(opener);
}

bool PlumLoftApp::runCommand(SingleInstance::Command command, const QString& activationToken) {
    switch (command) {
    case SingleInstance::Command::showWindow:
        // Qt's Wayland shell activates the next window it raises with this token, then forgets it.
        if (!activationToken.isEmpty()) {
            qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
        }
        delegate_->openSettings();
        return true;
    case SingleInstance::Command::quit:
        // After the answer: the quit decision may ask the user first, or end the loop.
        RunLoop::main().post([this] { delegate_->quitApp(); });
        return true;
    }
    return false;
}

void PlumLoftApp::handleTerminationSignal(int signal) {
    log(LogCategory::APP, QStringLiteral("Received signal %1").arg(signal));
    TerminationRequest request;
    if (signal == SIGINT) {
        request.interruptedAtTerminal = true;
    } else {
        request.sessionEndReason = loginSessionEndReason();
    }
    delegate_->requestTermination(request);
}

void PlumLoftApp::finishTermination() {
    delegate_->applicationWillTerminate();
}

bool PlumLoftApp::takeLoginItemMarker() {
    const bool marked = qEnvironmentVariable(XdgAutostartLoginItem::kLaunchedAtLoginVariable) == QLatin1String("1");
    qunsetenv(XdgAutostartLoginItem::kLaunchedAtLoginVariable);
    return marked;
}

void PlumLoftApp::migrateLaunchAtLoginIntent(Defaults& shared, RizovOdurivGlobalSettings& settings, AppService& loginItem) {
    const QString migrated = QStringLiteral("hasMigratedLaunchAtLoginIntent");
    if (shared.boolForKey(migrated)) {
        return;
    }
    shared.setBool(migrated, true);
    const bool enabled = loginItem.status() == ServiceStatus::enabled;
    log(LogCategory::APP, QStringLiteral("Migrating launchAtLoginIntended from current status: ") +
                              (enabled ? QStringLiteral("true") : QStringLiteral("false")));
    settings.launchAtLoginIntended.set(enabled);
}

}  // namespace plumloft
