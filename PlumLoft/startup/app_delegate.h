#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/startup/quit_protection.h"
#include "PlumLoft/startup/relaunch_helper_registration.h"
#include "PlumLoft/startup/user_files.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/updates/package_install.h"
#include "platform/updates/software_updater.h"

namespace plumloft {

class Alerts;
class AppServices;
class AppWindow;
class ApplicationShell;
class BlockWindowRegistry;
class Defaults;
class GlobalHotKey;
class LaunchPrompts;
class PasswordGateManager;
class MenuBarItem;
class ServiceManagement;
class ShowWindowHotKey;
class SilentUpdateInstaller;
class StatusItemControl;
class WindowManager;

// The application's delegate: the launch sequence after the application object has made the long-lived
// objects, the first-window choice, activation, reopen and termination, and, through the parts it owns, the
// tray item (MenuBarItem), quit protection (QuitProtection), the launch prompts (LaunchPrompts), the
// show-window hotkey (ShowWindowHotKey), updates (the updater's delegate roles and SilentUpdateInstaller),
// uninstall and the relaunch after "Erase all settings". Other subsystems reach it through `shared()`.
// Main thread.
class AppDelegate final : public RelaunchRegistrationHost, public SoftwareUpdaterDelegate {
public:
    static constexpr char kCheckForUpdatesNotification[] = "CheckForUpdatesNotification";
    static constexpr char kDidSignInNotification[] = "didSignIn";
    static constexpr TimeInterval kPromptDelay = 0.5;
    static constexpr TimeInterval kUninstallQuitDelay = 1.0;
    static constexpr TimeInterval kResetQuitDelay = 0.2;
    // How long a relaunch waits for this process to end before it starts the new one.
    static constexpr TimeInterval kRelaunchWaitLimit = 10;
    static constexpr TimeInterval kLogFlushLimit = 2;
    // The relaunch helper is registered once the first window is on the screen, and at the latest this long after
    // launching.
    static constexpr TimeInterval kRelaunchRegistrationLimit = 10;

    struct Environment {
        AppServices& services;
        ApplicationShell& shell;
        Alerts& alerts;
        StatusItemControl& statusItem;
        GlobalHotKey& hotKey;
        SoftwareUpdater& updater;
        ServiceManagement& serviceManagement;
        WindowManager& windows;
        BlockWindowRegistry& blockWindows;
        NotificationCenter& center;
        Defaults& shared;
        Defaults& standard;
        // This program and, when it runs from one, its install prefix.
        QString mainExecutable;
        std::optional<QString> installPrefix;
        // The login item started this run (the autostart entry marks its launches).
        bool launchedAsLoginItem = false;
        // Starts `program` once this process has ended (waiting at most kRelaunchWaitLimit); false on failure.
        std::function<bool(const QString& program)> openAfterExit;
        // Moves a path to the desktop's trash; the reason it failed, or none.
        std::function<std::optional<QString>(const QString& path)> moveToTrash;
        // Shows a path in the file manager, in the folder that holds it.
        std::function<void(const QString& path)> revealInFileManager;
        // Where uninstall finds what PlumLoft keeps in the home folder (the same files as
        // `plumloft --uninstall-user-files`).
        UserFiles::Places userFiles;
        // A desktop notification that outlives the application (what uninstall removed).
        std::function<void(const QString& title, const QString& body)> notifyUser;
        // The package that owns the install prefix, when the package manager installed PlumLoft: it alone removes it.
        std::optional<PackageInstall> package;
    };

    explicit AppDelegate(Environment environment);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The running delegate; null before the launch sequence and after the delegate is gone.
    static AppDelegate* shared();

    // Set before launching finishes (the registration is made with this delegate as its host).
    void setRelaunchRegistration(RelaunchHelperRegistration* registration) { relaunch_ = registration; }

    // --- Launch, activation, windows, termination ---

    void applicationDidFinishLaunching();
    // Start-up work that need not hold up the first window (whatever asks another program or writes to the
    // disk): it runs, once and in the order queued, when that window is on the screen. Work queued after that
    // runs on the next turn.
    void afterFirstWindow(std::function<void()> work);
    void chooseFirstWindow();
    // The main window, built on first demand and then reused; null while no main window can be made.
    std::shared_ptr<AppWindow> settingsWindow();
    // Every request to open the main window goes through here (tray menu, hotkey, reopen, other screens).
    void openSettings() override;
    void applicationDidBecomeActive();
    void applicationDidResignActive();
    // A reopen request (a second launch) from the process `opener`; always false.
    bool applicationShouldHandleReopen(std::optional<qint64> opener);
    // Every request to end the application: the quit decision, then the termination work and the end of the
    // event loop.
    void requestTermination(const TerminationRequest& request = {});
    void applicationWillTerminate();
    bool hasTerminated() const { return terminated_; }

    void handleRemoteConfigFetch(const std::optional<QString>& error);
    void applyRemoteConfigDefaults(bool success);

    // --- Quit protection, uninstall, erase relaunch ---

    void quitApp();
    QuitProtection& quitProtection() { return *quit_; }
    void uninstall();
    // Arranges the start of a new instance after this one and ends this one; false (and nothing ends) when no
    // relaunch could be arranged.
    bool relaunchAfterReset();

    // --- Hotkey ---

    // False when the system refused the combination (the old one stays registered).
    bool registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers);

    // --- Updates ---

    void handleCheckForUpdates();
    void installPendingUpdate();
    void showInstallUpdateAlert(const QString& version);
    bool updateBadgeVisible() const;
    SilentUpdateInstaller& silentUpdate() { return *silentUpdate_; }

    // --- Parts, for the hooks later screens fill ---

    MenuBarItem& menuBarItem() { return *menuBar_; }
    LaunchPrompts& launchPrompts() { return *prompts_; }
    // The main window's settings-lock gate, set by the application object before launching finishes.
    void setGateManager(std::shared_ptr<PasswordGateManager> gate);
    const std::shared_ptr<PasswordGateManager>& gateManager() const { return gateManager_; }
    AppServices& services() { return environment_.services; }

    // Builds the main window ("settings"); the main window's screens install it. `redesign` picks the design.
    void setMainWindowMaker(std::function<std::shared_ptr<AppWindow>(bool redesign)> maker) {
        makeMainWindow_ = std::move(maker);
    }
    // Whether the first-run flow is due (asked only for launches at login).
    void setFirstRunCheck(std::function<bool()> check) { isFirstRunDue_ = std::move(check); }
    // Opens the settings window at its general section ("Open Settings" of the quit alert).
    void setGeneralSettingsOpener(std::function<void()> open) { openGeneralSettings_ = std::move(open); }
    // Told after the delegate's own handling whenever the application becomes active (true) or resigns (false).
    void setActivationObserver(std::function<void(bool active)> observer) { activationObserver_ = std::move(observer); }
    // Configures the cloud services (everything that talks to the cloud comes after it in the launch).
    void setCloudConfiguration(std::function<void()> configure) { configureCloudServices_ = std::move(configure); }

    // --- RelaunchRegistrationHost ---
    void relaunchSettingTurnedOff() override;
    void applyRelaunchDefault(Defaults& sharedDefaults) override;

    // --- SoftwareUpdaterDelegate ---
    void standardUserDriverWillHandleShowingUpdate(bool handleShowing, const UpdateItem& item) override;
    void standardUserDriverDidReceiveUserAttention(const UpdateItem& item) override;
    void standardUserDriverWillFinishUpdateSession() override;
    bool updaterWillInstallUpdateOnQuit(const UpdateItem& item, std::function<void(bool userAsked)> installNow) override;
    void updaterWillRelaunchApplication() override;

private:
    bool isFirstRunDue() const;
    std::shared_ptr<AppWindow> keyWindow() const;
    bool anyWindowHasSheet() const;
    void setUpUpdater();
    void configureCloudServices();
    void startRemoteConfigFetch();
    bool handleHideShortcut();
    // Runs the work queued by afterFirstWindow once the first window is on the screen, at the latest
    // kRelaunchRegistrationLimit after launching, or on the next turn when no window opened.
    void armAfterFirstWindow();
    void runAfterFirstWindow();

    Environment environment_;
    RelaunchHelperRegistration* relaunch_ = nullptr;
    std::unique_ptr<QuitProtection> quit_;
    std::unique_ptr<MenuBarItem> menuBar_;
    std::unique_ptr<ShowWindowHotKey> hotKey_;
    std::unique_ptr<LaunchPrompts> prompts_;
    std::shared_ptr<PasswordGateManager> gateManager_;
    std::unique_ptr<SilentUpdateInstaller> silentUpdate_;
    std::function<std::shared_ptr<AppWindow>(bool)> makeMainWindow_;
    std::function<bool()> isFirstRunDue_;
    std::function<void()> openGeneralSettings_;
    std::function<void(bool)> activationObserver_;
    std::function<void()> configureCloudServices_;
    ObserverToken checkForUpdatesObserver_;
    ObserverToken didSignInObserver_;
    bool terminated_ = false;
    // The window the launch opened, until it has been drawn.
    std::weak_ptr<AppWindow> firstWindow_;
    TimerHandle relaunchRegistrationLimit_;
    std::vector<std::function<void()>> afterFirstWindow_;
    bool firstWindowSettled_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
