#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/signal.h"

namespace plumloft {

class BrowserScripting;
class DesktopSession;
class DailyGoalEngineLink;
class ExtensionBrowserScripting;
class DailyGoalModel;
class GlobalSettingsServices;
class FaviconStore;
class HttpClient;
class InputState;
class RizovOdurivGlobalSettings;
class RizovOdurivState;
class ScreenTimeRecorder;
class SerialQueue;
class SystemBrowserAccess;
class TrimlyExtensionStatus;
class UserNotificationCenter;
class Workspace;

// The operating-system services the application runs on. Start-up passes the Linux ones; tests pass fakes.
struct PlatformServices {
    PlatformServices();
    ~PlatformServices();
    PlatformServices(PlatformServices&&) noexcept;
    PlatformServices& operator=(PlatformServices&&) noexcept;

    // The desktop session and its backends; declared first, as the Wayland backends use its connection.
    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<BrowserScripting> browserScripting;
    // The same object as `browserScripting` when that is the browser extension's bridge; it is handed the
    // extension's connections of the WebSocket server.
    ExtensionBrowserScripting* browserBridge = nullptr;
    std::unique_ptr<InputState> inputState;
    std::unique_ptr<UserNotificationCenter> notifications;
    // May be null: no video-channel lookups, and site icons from the disk cache only.
    std::unique_ptr<HttpClient> http;

    static PlatformServices createLinux();
};

// The long-lived engines of the process, created in start-up order and connected: the settings, the blocking
// engine (which owns the browser watcher and the local WebSocket server), the screen-time recorder fed by the
// watcher's tab reads, the daily-goal model that reads the engine's groups, and the browser models (companion
// extension status, browser access). One instance, owned by the application object for the life of the
// process; the process-wide accessors point at its objects while it lives.
class AppServices {
public:
    struct Options {
        uint16_t webSocketPort = 53412;

        // The product's options with the "websocket_port" service setting applied: the browsers' extension only
        // reaches the product's port, but the desktop tests run applications side by side, each on its own port
        // ("0": any free one). A value that is not a port is logged and left out.
        static Options fromServiceSettings();
    };

    // `settingsServices` is what the settings object asks of the application delegate (the default answers
    // for tests and tools).
    explicit AppServices(PlatformServices platform);
    AppServices(PlatformServices platform, Options options);
    AppServices(PlatformServices platform, Options options, GlobalSettingsServices& settingsServices);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    // Starts what runs by itself once the event loop turns: the adult-site list loads on a utility queue, the
    // daily goal (and with it the recorder) starts.
    void start();
    // The two halves of `start`, for the launch sequence, which runs them at different steps.
    void loadAdultSiteList();
    void startDailyGoal();
    // Writes what would be lost at quit (today's screen time).
    void terminate();

    Workspace& workspace() { return *platform_.workspace; }
    // The desktop session the platform services were chosen for; null when they were made by other means (tests).
    DesktopSession* session() { return platform_.session.get(); }
    RizovOdurivGlobalSettings& settings() { return *settings_; }
    RizovOdurivState& engine() { return *engine_; }
    ScreenTimeRecorder& recorder() { return *recorder_; }
    DailyGoalModel& dailyGoal() { return *dailyGoal_; }
    FaviconStore& favicons() { return *favicons_; }
    DailyGoalEngineLink& dailyGoalLink() { return *dailyGoalLink_; }
    TrimlyExtensionStatus& extensionStatus() { return *extensionStatus_; }
    SystemBrowserAccess& browserAccess() { return *browserAccess_; }
    InputState& inputState() { return *platform_.inputState; }
    UserNotificationCenter& notifications() { return *platform_.notifications; }
    // May be null.
    HttpClient* http() { return platform_.http.get(); }

private:
    PlatformServices platform_;
    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<RizovOdurivState> engine_;
    std::unique_ptr<ScreenTimeRecorder> recorder_;
    std::unique_ptr<DailyGoalEngineLink> dailyGoalLink_;
    std::unique_ptr<DailyGoalModel> dailyGoal_;
    std::unique_ptr<TrimlyExtensionStatus> extensionStatus_;
    std::unique_ptr<SystemBrowserAccess> browserAccess_;
    std::unique_ptr<SerialQueue> utilityQueue_;
    std::unique_ptr<FaviconStore> favicons_;
    // After an erase with no relaunch, the settings and the groups read the emptied suite again.
    Subscription settingsReload_;
    Subscription groupsReload_;
};

}  // namespace plumloft
