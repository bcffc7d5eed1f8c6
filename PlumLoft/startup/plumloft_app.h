#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "platform/process/single_instance.h"

namespace plumloft {

class AppDelegate;
class AppGlobalSettingsServices;
class AppInitializer;
class AppService;
class AppServices;
class CloudStartup;
class AppConfig;
class BlockWindowRegistry;
class Defaults;
class FeedUpdater;
class KivoEngineStartup;
class KivoScreenServices;
class GlobalHotKey;
class MainWindowServices;
class MessageBoxAlerts;
class PasswordGateManager;
class QtAppWindows;
class QtApplicationShell;
class RelaunchServices;
class RizovOdurivGlobalSettings;
class SettingsWindowServices;
class ShutdownMonitor;
class SystemMenuBarPopover;
class TrayPopover;
class TrayStatusItem;
class UpdaterAlerts;
class WindowLevel;
struct TerminationRequest;

// The application object: the one place where the real services are chosen and the long-lived objects are
// made, in this order: the settings and the blocking engine (with the browser watcher and its WebSocket
// server, screen time and the daily goal, the browser models), the two analytics identities, the block-window
// presenter with its observers, the application delegate with everything it drives (tray item, hotkey,
// updater, relaunch helper), then the one-time stamps, the launch-at-login migration and the Kivo focus timer. The
// delegate's launch sequence follows once the event loop runs (`finishLaunching`); what talks to other programs
// (notifications, power events, the Kivo radio) waits for the first window. Main thread; one per process.
class PlumLoftApp {
public:
    struct Options {
        // The login item started this run.
        bool launchedAsLoginItem = false;
    };

    explicit PlumLoftApp(Options options);
    ~PlumLoftApp();
    PlumLoftApp(const PlumLoftApp&) = delete;
    PlumLoftApp& operator=(const PlumLoftApp&) = delete;

    // The delegate's launch sequence, posted to the event loop.
    void finishLaunching();
    // A reopen request from a later launch, naming the process that opened it.
    void reopen(std::optional<qint64> opener);
    // A command from `plumloft --show-window` and the like; whether it was carried out.
    bool runCommand(SingleInstance::Command command, const QString& activationToken);
    // SIGTERM: a quit request from another program, or the end of the login session; SIGINT: the terminal.
    void handleTerminationSignal(int signal);
    // The event loop has ended: the termination work runs unless the quit path ran it already.
    void finishTermination();

    AppDelegate& delegate() { return *delegate_; }
    QtAppWindows& windows() { return *windows_; }
    // The settings and the main window's settings-lock gate, for the main window's environment.
    std::shared_ptr<RizovOdurivGlobalSettings> settings();
    const std::shared_ptr<PasswordGateManager>& gateManager() const { return gate_; }

    // Copies the login item's state into the settings' launch-at-login wish, once per installation.
    static void migrateLaunchAtLoginIntent(Defaults& shared, RizovOdurivGlobalSettings& settings, AppService& loginItem);
    // Whether the autostart entry started this run (it marks its launches); the mark is removed so that
    // programs this one starts do not inherit it.
    static bool takeLoginItemMarker();

private:
    // The tray click's popover with today's rows.
    void installMenuBarPopover();
    // Holds or releases the writes of the application's settings suites.
    void holdStartupWrites(bool hold);

    std::unique_ptr<AppGlobalSettingsServices> settingsServices_;
    std::unique_ptr<KivoEngineStartup> kivo_;
    std::unique_ptr<AppServices> services_;
    // The theme of the older screens, in every window's environment.
    std::shared_ptr<AppConfig> appConfig_;
    std::unique_ptr<GlobalHotKey> hotKey_;
    std::unique_ptr<WindowLevel> windowLevel_;
    std::unique_ptr<BlockWindowRegistry> blockWindows_;
    std::unique_ptr<QtAppWindows> windows_;
    std::unique_ptr<AppInitializer> initializer_;
    std::unique_ptr<QtApplicationShell> shell_;
    std::unique_ptr<MessageBoxAlerts> alerts_;
    std::unique_ptr<TrayStatusItem> statusItem_;
    std::unique_ptr<UpdaterAlerts> updaterAlerts_;
    std::unique_ptr<FeedUpdater> updater_;
    std::shared_ptr<PasswordGateManager> gate_;
    std::unique_ptr<AppDelegate> delegate_;
    std::unique_ptr<RelaunchServices> relaunch_;
    std::unique_ptr<ShutdownMonitor> shutdownMonitor_;
    bool startupWritesHeld_ = false;
    std::unique_ptr<CloudStartup> analyticsClients_;
    std::unique_ptr<CloudStartup> cloud_;
    std::unique_ptr<KivoScreenServices> kivoScreens_;
    std::unique_ptr<MainWindowServices> mainWindow_;
    std::unique_ptr<SettingsWindowServices> settingsWindow_;
    std::unique_ptr<TrayPopover> trayPopover_;
    std::unique_ptr<SystemMenuBarPopover> menuBarPopover_;
};

}  // namespace plumloft
