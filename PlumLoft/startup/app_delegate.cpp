#include "PlumLoft/startup/app_delegate.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/startup/alerts.h"
#include "PlumLoft/startup/app_services.h"
#include "PlumLoft/startup/app_window.h"
#include "PlumLoft/startup/application_shell.h"
#include "PlumLoft/startup/block_window_registry.h"
#include "PlumLoft/startup/keep_running.h"
#include "PlumLoft/startup/kivo_startup_services.h"
#include "PlumLoft/startup/launch_at_login_status.h"
#include "PlumLoft/startup/launch_prompts.h"
#include "PlumLoft/startup/menu_bar_item.h"
#include "PlumLoft/startup/remote_config_source.h"
#include "PlumLoft/startup/show_window_hotkey.h"
#include "PlumLoft/startup/silent_update_installer.h"
#include "PlumLoft/startup/window_manager.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text_logger.h"
#include "platform/service-management/service_management.h"
#include "platform/updates/install_manifest.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft {
namespace {

AppDelegate*& sharedDelegate() {
    static AppDelegate* delegate = nullptr;
    return delegate;
}

// The shared suite's record of an orderly quit (the relaunch suite keeps one of its own under the same name).
constexpr char kSharedCleanShutdown[] = "cleanShutdown";

// What the user binds a key to where the desktop binds no key for applications: the short name when the
// command search path finds this program under it, else the full path.
QString showWindowCommand(const QString& executable) {
    const QString name = QFileInfo(executable).fileName();
    const QString found = name.isEmpty() ? QString() : QStandardPaths::findExecutable(name);
    const bool onPath = !found.isEmpty() && QFileInfo(found).canonicalFilePath() == QFileInfo(executable).canonicalFilePath();
    return (onPath ? name : executable) + QStringLiteral(" --show-window");
}

}  // namespace

AppDelegate::AppDelegate(Environment environment) : environment_(std::move(environment)) {
    RizovOdurivGlobalSettings& settings = environment_.services.settings();
    quit_ = std::make_unique<QuitProtection>(QuitProtection::Environment{
        environment_.shared,
        settings,
        environment_.alerts,
        [this] { requestTermination(); },
        [this] {
            if (openGeneralSettings_) {
                openGeneralSettings_();
            } else {
                openSettings();
            }
        },
    });
    menuBar_ = std::make_unique<MenuBarItem>(MenuBarItem::Environment{
        environment_.statusItem,
        settings,
        &environment_.services.engine(),
        environment_.alerts,
        [this] { openSettings(); },
        [this] { quitApp(); },
        [this] { installPendingUpdate(); },
    });
    hotKey_ = std::make_unique<ShowWindowHotKey>(
        environment_.hotKey, environment_.shared, settings, [this] { openSettings(); },
        showWindowCommand(environment_.mainExecutable));
    prompts_ = std::make_unique<LaunchPrompts>(LaunchPrompts::Environment{
        environment_.shared,
        environment_.standard,
        environment_.alerts,
        environment_.windows,
        environment_.blockWindows,
        environment_.services.workspace(),
        [this] { return environment_.shell.isActive(); },
        [this] { return keyWindow(); },
        [this] { return anyWindowHasSheet(); },
        [this] { requestTermination(); },
        {},
        {},
        {},
    });
    silentUpdate_ = std::make_unique<SilentUpdateInstaller>(environment_.services.inputState(), environment_.standard);
}

AppDelegate::~AppDelegate() {
    if (sharedDelegate() == this) {
        sharedDelegate() = nullptr;
    }
    environment_.updater.setDelegate(nullptr);
    environment_.shell.setActivationHandler({});
    environment_.shell.setHideShortcutHandler({});
}

AppDelegate* AppDelegate::shared() {
    return sharedDelegate();
}

// --- Launch ---

void AppDelegate::applicationDidFinishLaunching() {
    log(LogCategory::APP, QStringLiteral("Application did finish launching"));
    sharedDelegate() = this;
    const LivenessToken::Watch alive = liveness_.watch();
    environment_.shell.setActivationHandler([this, alive](bool active) {
        if (!alive.alive()) {
            return;
        }
        if (active) {
            applicationDidBecomeActive();
        } else {
            applicationDidResignActive();
        }
    });
    chooseFirstWindow();
    quit_->detectUncleanShutdown();
    environment_.shared.setBool(QString::fromLatin1(kSharedCleanShutdown), false);
    // Placing the tray item asks the session bus for a tray host and registers the item with it: the item appears
    // once the first window is on the screen.
    afterFirstWindow([this] {
        menuBar_->setUpStatusItem();
        if (!environment_.statusItem.isVisible()) {
            menuBar_->showMenuBarIconRemovedAlert();
        }
    });
    environment_.shell.setHideShortcutHandler([this] { return handleHideShortcut(); });
    hotKey_->installHotKeyHandler();
    environment_.services.loadAdultSiteList();
    setUpUpdater();
    if (relaunch_) {
        // Marks this run in the relaunch suite and applies the setting's default; the helper is enabled or disabled
        // by the setting once the first window is on the screen.
        relaunch_->startAtLaunch();
    }
    configureCloudServices();
    environment_.services.settings().applyKeepRunningDefault();
    // The fetch goes over the network: it waits for the first window, and runs once for the launch.
    afterFirstWindow([this] { startRemoteConfigFetch(); });
    // The Kivos' settings and focus sessions come from the cloud: pulling and listening wait for the first window.
    afterFirstWindow([] {
        KivoStartupServices& kivo = KivoStartupServices::shared();
        kivo.startSettingsPull();
        kivo.startCloudListeners();
        kivo.startSettingsPullTimer();
    });
    didSignInObserver_ = environment_.center.addObserver(
        QString::fromLatin1(kDidSignInNotification),
        [](const Notification&) { KivoStartupServices::shared().startSettingsPull(); }, &RunLoop::main());
    environment_.services.startDailyGoal();
    LaunchAtLoginStatus::shared().check(*environment_.services.settings().launchAtLoginIntended, QStringLiteral("launch"));
    prompts_->recordBuildChannel();
    // This run has started: an update's previous install prefix is no longer needed.
    environment_.updater.confirmStarted();
    armAfterFirstWindow();
}

void AppDelegate::afterFirstWindow(std::function<void()> work) {
    if (firstWindowSettled_) {
        const LivenessToken::Watch alive = liveness_.watch();
        RunLoop::main().post([alive, work = std::move(work)] {
            if (alive.alive()) {
                work();
            }
        });
        return;
    }
    afterFirstWindow_.push_back(std::move(work));
}

void AppDelegate::armAfterFirstWindow() {
    // Registering the relaunch helper asks the service manager, another program, and may take it a while: the
    // first window comes first, and the registration runs once, whichever comes first.
    afterFirstWindow([this] {
        if (relaunch_) {
            relaunch_->registerAfterLaunch();
        }
    });
    const LivenessToken::Watch alive = liveness_.watch();
    const auto settle = [this, alive] {
        if (alive.alive()) {
            runAfterFirstWindow();
        }
    };
    if (const std::shared_ptr<AppWindow> window = firstWindow_.lock()) {
        window->whenShown(settle);
        relaunchRegistrationLimit_ = RunLoop::main().scheduleOnce(kRelaunchRegistrationLimit, settle);
    } else {
        RunLoop::main().post(settle);
    }
    firstWindow_.reset();
}

void AppDelegate::runAfterFirstWindow() {
    if (firstWindowSettled_) {
        return;
    }
    firstWindowSettled_ = true;
    relaunchRegistrationLimit_.cancel();
    for (auto& work : std::exchange(afterFirstWindow_, {})) {
        work();
    }
}

void AppDelegate::configureCloudServices() {
    // Attestation (which has no provider on this platform and says so) starts before the cloud services.
    log(LogCategory::APP, QStringLiteral("Configuring cloud services"));
    if (configureCloudServices_) {
        configureCloudServices_();
    }
}

void AppDelegate::startRemoteConfigFetch() {
    RemoteConfigSource& remote = RemoteConfigSource::shared();
    if (!remote.isConfigured()) {
        // Nothing to fetch: every flag keeps its default, and the cohort is not reported.
        applyRemoteConfigDefaults(false);
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    remote.fetchAndActivate([this, alive](std::optional<QString> error) {
        if (alive.alive()) {
            handleRemoteConfigFetch(error);
        } else if (!error) {
            keep_running::reportKeepRunningCohort(sharedDefaults(), RemoteConfigSource::shared());
        }
    });
}

void AppDelegate::handleRemoteConfigFetch(const std::optional<QString>& error) {
    if (error) {
        log(LogCategory::APP, QStringLiteral("Remote config fetch failed: ") + *error);
    }
    const bool success = !error;
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([this, alive, success] {
        if (alive.alive()) {
            applyRemoteConfigDefaults(success);
        } else if (success) {
            keep_running::reportKeepRunningCohort(sharedDefaults(), RemoteConfigSource::shared());
        }
    });
}

void AppDelegate::applyRemoteConfigDefaults(bool success) {
    environment_.services.settings().applyKeepRunningDefault();
    if (success) {
        keep_running::reportKeepRunningCohort(environment_.shared, RemoteConfigSource::shared());
    }
}

bool AppDelegate::isFirstRunDue() const {
    if (isFirstRunDue_) {
        return isFirstRunDue_();
    }
    // Until the main window's first-run flow decides: a forced or unfinished first run with no groups is due.
    if (environment_.shared.boolForKey(QStringLiteral("redesign.firstRunForceShow"))) {
        return true;
    }
    if (environment_.shared.boolForKey(QStringLiteral("redesign.firstRunCompleted"))) {
        return false;
    }
    return environment_.services.engine().rizovOdurivInstances->empty();
}

void AppDelegate::chooseFirstWindow() {
    std::optional<QString> reason;
    if (relaunch_ && relaunch_->consumeBackgroundLaunchStamp()) {
        reason = QStringLiteral("Opened in the background");
    } else if (environment_.launchedAsLoginItem && !isFirstRunDue()) {
        reason = QStringLiteral("Opened at login");
    }
    if (reason) {
        log(LogCategory::SETT, *reason + QStringLiteral("; not opening the window"));
        return;
    }
    log(LogCategory::SETT, QStringLiteral("Opening onboarding/settings window"));
    const std::shared_ptr<AppWindow> window = settingsWindow();
    if (!window) {
        return;
    }
    environment_.shell.activateIgnoringOtherApps();
    window->setLevel(AppWindowLevel::floating);
    window->makeKeyAndOrderFront();
    // Marks the end of start-up in the log: what the user waits for.
    window->whenShown([] { log(LogCategory::APP, QStringLiteral("First window shown")); });
    firstWindow_ = window;
}

std::shared_ptr<AppWindow> AppDelegate::settingsWindow() {
    log(LogCategory::SETT, QStringLiteral("Creating settings window"));
    const std::shared_ptr<AppWindow> window = environment_.windows.settingsWindow(
        [this]() -> std::shared_ptr<AppWindow> { return makeMainWindow_ ? makeMainWindow_(true) : nullptr; }, true);
    if (!window) {
        log(LogCategory::SETT, QStringLiteral("No main window is available yet"));
    }
    return window;
}

void AppDelegate::openSettings() {
    log(LogCategory::SETT, QStringLiteral("Opening settings window"));
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().post([this, alive] {
        if (!alive.alive()) {
            return;
        }
        const std::shared_ptr<AppWindow> window = settingsWindow();
        if (!window) {
            return;
        }
        environment_.shell.activateIgnoringOtherApps();
        if (!environment_.shell.isActive()) {
            window->setLevel(AppWindowLevel::floating);
        }
        window->makeKeyAndOrderFront();
    });
}

std::shared_ptr<AppWindow> AppDelegate::keyWindow() const {
    for (const auto& [identifier, window] : environment_.windows.windows()) {
        if (window && window->isKeyWindow()) {
            return window;
        }
    }
    for (const auto& [bundleId, window] : environment_.blockWindows.activeBlockWindows()) {
        if (window->isKeyWindow()) {
            return window;
        }
    }
    return nullptr;
}

bool AppDelegate::anyWindowHasSheet() const {
    for (const auto& [identifier, window] : environment_.windows.windows()) {
        if (window && window->hasAttachedSheet()) {
            return true;
        }
    }
    return false;
}

bool AppDelegate::handleHideShortcut() {
    const std::shared_ptr<AppWindow> key = keyWindow();
    if (!key || key->identifier() != QLatin1String(WindowManager::kSettings)) {
        return false;
    }
    environment_.shell.hideApplication();
    return true;
}

// --- Activation ---

void AppDelegate::applicationDidBecomeActive() {
    if (quit_->isUninstalling) {
        return;
    }
    log(LogCategory::APP, QStringLiteral("Application became active"));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kApplicationBecameActiveNotification));
    // The activation that brings up the first window is the launch's own: the launch checks and fetches for it.
    if (firstWindowSettled_) {
        LaunchAtLoginStatus::shared().check(*environment_.services.settings().launchAtLoginIntended, QStringLiteral("active"));
        startRemoteConfigFetch();
    }
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().postAfter(kPromptDelay, [this, alive] {
        if (alive.alive()) {
            prompts_->showLaunchPromptsIfDue();
        }
    });
    if (relaunch_) {
        relaunch_->ensureRelaunchHelperRegistered();
    }
    if (const auto window = environment_.windows.window(QString::fromLatin1(WindowManager::kSettings))) {
        window->setLevel(AppWindowLevel::normal);
    }
    if (activationObserver_) {
        activationObserver_(true);
    }
}

void AppDelegate::applicationDidResignActive() {
    log(LogCategory::APP, QStringLiteral("Application resigned active"));
    if (const auto window = environment_.windows.window(QString::fromLatin1(WindowManager::kSettings))) {
        window->handleResignKey();
        window->setLevel(AppWindowLevel::normal);
    }
    if (activationObserver_) {
        activationObserver_(false);
    }
}

bool AppDelegate::applicationShouldHandleReopen(std::optional<qint64> opener) {
    if (relaunch_) {
        return relaunch_->handleReopenRequest(opener);
    }
    openSettings();
    return false;
}

// --- Termination ---

void AppDelegate::quitApp() {
    quit_->quitApp();
}

void AppDelegate::requestTermination(const TerminationRequest& request) {
    if (terminated_) {
        return;
    }
    if (quit_->applicationShouldTerminate(request) != QuitProtection::Decision::terminateNow) {
        return;
    }
    applicationWillTerminate();
    environment_.shell.quit();
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) {
        return;
    }
    terminated_ = true;
    log(LogCategory::APP, QStringLiteral("Application will terminate"));
    environment_.shared.setBool(QString::fromLatin1(kSharedCleanShutdown), true);
    if (relaunch_) {
        relaunch_->recordTermination(quit_->isEndingSession);
    }
    environment_.services.terminate();
    if (!quit_->isRelaunchingForUpdate) {
        environment_.updater.installUpdateOnQuitIfPending();
    }
    TextLogger::shared().flush(kLogFlushLimit);
}

// --- Uninstall and erase relaunch ---

void AppDelegate::uninstall() {
    if (quit_->isUninstalling || KivoStartupServices::shared().settingsLockingKivo()) {
        return;
    }
    // The package manager keeps a record of every file it installed and runs its own steps on removal: taking its
    // files away behind its back would leave it with a false record, so the user is told how to remove the package.
    if (environment_.package) {
        log(LogCategory::APP, QStringLiteral("Uninstall refused: the package manager owns this installation"));
        environment_.alerts.runModal(
            {QStringLiteral("Remove PlumLoft with the package manager"),
             QStringLiteral("PlumLoft was installed with the package manager, which also removes it. Nothing was "
                            "removed. To remove PlumLoft, quit it, then run this in a terminal: ") +
                 UserFiles::packageRemovalCommand(*environment_.package) +
                 QStringLiteral(" (it removes PlumLoft's files from your home folder, which the package manager "
                                "leaves, then the package)."),
             {QStringLiteral("OK")}},
            [](int) {});
        return;
    }
    // The prefix goes to the trash whole, so it must hold nothing but what PlumLoft installed: with
    // `--prefix ~/.local` it would take the user's files along. Refused before anything is removed.
    if (environment_.installPrefix) {
        const QString prefix = *environment_.installPrefix;
        if (const std::optional<QString> foreign = install_manifest::foreignContent(prefix)) {
            log(LogCategory::APP, QStringLiteral("Uninstall refused: ") + *foreign);
            const bool listed = install_manifest::read(prefix).has_value();
            const QString manifest = QDir(prefix).filePath(QString::fromLatin1(install_manifest::kPath));
            environment_.alerts.runModal(
                {QStringLiteral("PlumLoft was not uninstalled"),
                 QStringLiteral("PlumLoft removes only the files it installed, and ") + *foreign +
                     QStringLiteral(". Nothing was removed. ") +
                     (listed ? QStringLiteral("Move what is not PlumLoft's out of %1 and uninstall again, or remove "
                                              "the files listed in %2 by hand.")
                                   .arg(prefix, manifest)
                             : QStringLiteral("Install PlumLoft again into a folder of its own (for example "
                                              "~/.local/opt/plumloft) and uninstall from there.")),
                 {QStringLiteral("OK")}},
                [](int) {});
            return;
        }
    }
    log(LogCategory::APP, QStringLiteral("Uninstall: removing what PlumLoft keeps in the home folder"));
    quit_->isUninstalling = true;
    QStringList removed;
    QStringList kept;
    if (relaunch_) {
        relaunch_->disableForceQuitRelaunch();
    }
    // Everything of ours outside the installation, whatever its state: left behind, the bridge secret and the
    // browsers' host manifests would outlive the program they belong to.
    const UserFiles::Outcome userFiles = UserFiles::remove(environment_.userFiles, environment_.serviceManagement);
    for (const QString& what : userFiles.kept) {
        log(LogCategory::APP, QStringLiteral("Uninstall: couldn't remove ") + what);
    }
    removed << userFiles.removed;
    kept << userFiles.kept;
    bool trashed = false;
    std::optional<QString> untrashedPrefix;
    if (environment_.installPrefix) {
        const QString prefix = *environment_.installPrefix;
        const std::optional<QString> error =
            environment_.moveToTrash ? environment_.moveToTrash(prefix) : std::optional<QString>(QStringLiteral("no trash"));
        if (!error) {
            trashed = true;
            removed << prefix + QStringLiteral(" (moved to the Trash)");
            log(LogCategory::APP, QStringLiteral("Uninstall: moved PlumLoft to the Trash"));
        } else {
            log(LogCategory::APP, QStringLiteral("Uninstall: couldn't move PlumLoft to the Trash: ") + *error);
            kept << prefix;
            untrashedPrefix = prefix;
        }
    } else {
        log(LogCategory::APP, QStringLiteral("Uninstall: PlumLoft runs from a build tree; only its entries were removed"));
    }
    Logger::logEvent(QStringLiteral("uninstalled"), {{QStringLiteral("trashed"), trashed}});
    QString summary = removed.isEmpty() ? QStringLiteral("Nothing could be removed.")
                                        : QStringLiteral("Removed ") + removed.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!kept.isEmpty()) {
        summary += QStringLiteral(" Not removed: ") + kept.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    log(LogCategory::APP, QStringLiteral("Uninstall: ") + summary);
    const LivenessToken::Watch alive = liveness_.watch();
    if (untrashedPrefix) {
        // The user has to finish by hand: the application stays until they have read how, then shows the folder
        // and quits. A notification could not say as much, and an alert would go with the application.
        const QString prefix = *untrashedPrefix;
        environment_.alerts.runModal(
            {QStringLiteral("Finish removing PlumLoft"),
             QStringLiteral("PlumLoft couldn't be moved to the Trash. ") + summary +
                 QStringLiteral(" When you choose OK, PlumLoft quits and the file manager shows the folder that holds it, so "
                                "you can move it to the Trash."),
             {QStringLiteral("OK")}},
            [this, alive, prefix](int) {
                if (!alive.alive()) {
                    return;
                }
                if (environment_.revealInFileManager) {
                    environment_.revealInFileManager(prefix);
                }
                requestTermination();
            });
        return;
    }
    if (environment_.notifyUser) {
        const QString title = removed.isEmpty() ? QStringLiteral("PlumLoft could not be uninstalled")
                              : kept.isEmpty()  ? QStringLiteral("PlumLoft was uninstalled")
                                                : QStringLiteral("PlumLoft was partly uninstalled");
        environment_.notifyUser(title, summary);
    }
    RunLoop::main().postAfter(kUninstallQuitDelay, [this, alive] {
        if (alive.alive()) {
            requestTermination();
        }
    });
}

bool AppDelegate::relaunchAfterReset() {
    log(LogCategory::APP, QStringLiteral("Relaunching after Erase all settings"));
    // The new instance starts once this one has ended, so it does not hand itself to this one and stop.
    if (!environment_.openAfterExit || !environment_.openAfterExit(environment_.mainExecutable)) {
        log(LogCategory::APP, QStringLiteral("Could not arrange the relaunch of ") + environment_.mainExecutable +
                                  QStringLiteral("; running on with the erased settings"));
        return false;
    }
    quit_->isRelaunchingAfterReset = true;
    const LivenessToken::Watch alive = liveness_.watch();
    RunLoop::main().postAfter(kResetQuitDelay, [this, alive] {
        if (alive.alive()) {
            requestTermination();
        }
    });
    return true;
}

void AppDelegate::setGateManager(std::shared_ptr<PasswordGateManager> gate) {
    gateManager_ = std::move(gate);
    PasswordGateManager* checked = gateManager_.get();
    // The direct-download install may not quit past a settings lock.
    prompts_->setSettingsLockCheck([checked] { return checked && checked->isLocked(); });
}

// --- Hotkey ---

bool AppDelegate::registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers) {
    return hotKey_->registerShowWindowHotKey(keyCode, modifiers);
}

// --- Updates ---

void AppDelegate::setUpUpdater() {
    SoftwareUpdater& updater = environment_.updater;
    updater.setDelegate(this);
    updater.startUpdater();
    updater.setAutomaticallyChecksForUpdates(true);
    updater.setAutomaticallyDownloadsUpdates(SilentUpdateInstaller::silentUpdatesEnabled());
    // The launch's check asks the update feed over the network: it waits for the first window.
    afterFirstWindow([this] { environment_.updater.checkForUpdatesInBackground(); });
    const LivenessToken::Watch alive = liveness_.watch();
    checkForUpdatesObserver_ = environment_.center.addObserver(
        QString::fromLatin1(kCheckForUpdatesNotification),
        [this, alive](const Notification&) {
            if (alive.alive()) {
                handleCheckForUpdates();
            }
        },
        &RunLoop::main());
}

void AppDelegate::handleCheckForUpdates() {
    log(LogCategory::APP, QStringLiteral("Manual update check requested"));
    if (const auto version = silentUpdate_->pendingVersion()) {
        showInstallUpdateAlert(*version);
        return;
    }
    environment_.updater.checkForUpdates();
}

void AppDelegate::showInstallUpdateAlert(const QString& version) {
    environment_.shell.activateIgnoringOtherApps();
    const LivenessToken::Watch alive = liveness_.watch();
    environment_.alerts.runModal({QStringLiteral("PlumLoft ") + version + QStringLiteral(" is ready to install"),
                                  QStringLiteral("PlumLoft restarts to install it, and blocking stops for a few seconds. Choose "
                                                 "Later and it installs the next time your computer is idle."),
                                  {QStringLiteral("Install and Restart"), QStringLiteral("Later")}},
                                 [this, alive](int button) {
                                     if (!alive.alive()) {
                                         return;
                                     }
                                     if (button != 0) {
                                         log(LogCategory::APP, QStringLiteral("Pending update left for a quiet moment"));
                                         return;
                                     }
                                     if (silentUpdate_->hasInstall()) {
                                         log(LogCategory::APP,
                                             QStringLiteral("Installing the downloaded update at the user's request"));
                                         silentUpdate_->takeInstall()(false);
                                     }
                                 });
}

void AppDelegate::installPendingUpdate() {
    log(LogCategory::APP, QStringLiteral("Update and Restart selected"));
    if (silentUpdate_->hasInstall()) {
        log(LogCategory::APP, QStringLiteral("Installing the downloaded update at the user's request"));
        silentUpdate_->takeInstall()(false);
        return;
    }
    environment_.updater.checkForUpdates();
}

bool AppDelegate::updateBadgeVisible() const {
    return menuBar_->updateBadgeVisible();
}

void AppDelegate::standardUserDriverWillHandleShowingUpdate(bool handleShowing, const UpdateItem& item) {
    if (handleShowing) {
        return;
    }
    log(LogCategory::APP, QStringLiteral("Update %1 available; showing menu bar badge").arg(item.displayVersion));
    menuBar_->showUpdateAvailableItem();
}

void AppDelegate::standardUserDriverDidReceiveUserAttention(const UpdateItem&) {
    menuBar_->hideUpdateAvailableItem();
}

void AppDelegate::standardUserDriverWillFinishUpdateSession() {
    menuBar_->hideUpdateAvailableItem();
}

bool AppDelegate::updaterWillInstallUpdateOnQuit(const UpdateItem& item, std::function<void(bool userAsked)> installNow) {
    if (!SilentUpdateInstaller::silentUpdatesEnabled()) {
        return false;
    }
    log(LogCategory::APP, QStringLiteral("Update %1 (%2) downloaded").arg(item.displayVersion, item.version));
    const LivenessToken::Watch alive = liveness_.watch();
    silentUpdate_->schedule(item.displayVersion, [this, alive, installNow](bool relaunchInBackground) {
        if (relaunchInBackground && alive.alive() && relaunch_) {
            // Nobody asked for this relaunch: the new run opens no window.
            relaunch_->stampBackgroundLaunch();
        }
        // Installed in the background nobody asked for it; otherwise the user chose it and sees what goes wrong.
        installNow(!relaunchInBackground);
    });
    return true;
}

void AppDelegate::updaterWillRelaunchApplication() {
    log(LogCategory::APP, QStringLiteral("Updater relaunching to install update"));
    quit_->isRelaunchingForUpdate = true;
    if (relaunch_) {
        relaunch_->markRelaunchCleanShutdown(true);
    }
}

// --- RelaunchRegistrationHost ---

void AppDelegate::relaunchSettingTurnedOff() {
    environment_.services.settings().reloadAppAfterForceQuit.set(false);
}

void AppDelegate::applyRelaunchDefault(Defaults&) {
    environment_.services.settings().applyRelaunchDefault();
}

}  // namespace plumloft
