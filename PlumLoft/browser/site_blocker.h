#pragma once

#include <QString>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>

#include "PlumLoft/browser/browser_connection_status.h"
#include "PlumLoft/browser/front_tab_sink.h"
#include "PlumLoft/browser/websocket_server.h"
#include "platform/browser-bridge/browser_scripting.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class ExtensionBrowserScripting;
class SerialQueue;
class SiteBlockerEngine;
class Workspace;

// The engine's browser watcher. Twice a second, when the application the engine last reported with "appOpened"
// is a supported browser and runs, it reads the front tab on its serial script queue, hands the read to the
// front-tab sink (screen time) and asks the engine's website decision about the address. A blocked address is
// only remembered; a later tick reads the tab again and redirects it to the block page only when it still
// shows exactly that address. While quick disable suspends blocking it only reads tabs, at most every 2.5 s.
//
// It owns the local WebSocket server, closes the block page's tab when the page asks ("websiteCloseTab"), and
// every 50 s tells connected pages when a group's schedule is about to end. While the server cannot listen (another
// program has its port, say), it tries again, 1 s after the first failure and then less often, at most every 15 s,
// and publishes why websites are not being paused until it listens. All state is main-thread state;
// the script queue hands results back through the main run loop.
class SiteBlocker {
public:
    static constexpr TimeInterval kTickInterval = 0.5;
    static constexpr TimeInterval kScheduleCheckInterval = 50.0;
    static constexpr TimeInterval kScreenTimeOnlyInterval = 2.5;
    static constexpr TimeInterval kSlowCheckWarning = 10.0;
    static constexpr TimeInterval kFirstServerRetry = 1.0;
    static constexpr TimeInterval kLastServerRetry = 15.0;

    // Starts the server on `serverPort` and the two timers on the main run loop. `bridge`, when the scripting is
    // done by the browser extension, is handed the extension's connections of the server.
    SiteBlocker(Workspace& workspace, BrowserScripting& scripting, uint16_t serverPort = WebSocketServer::kProductPort,
                NotificationCenter& center = NotificationCenter::defaultCenter(), ExtensionBrowserScripting* bridge = nullptr);
    ~SiteBlocker();
    SiteBlocker(const SiteBlocker&) = delete;
    SiteBlocker& operator=(const SiteBlocker&) = delete;

    // The engine asked for decisions (also handed to the server); none makes the watcher idle.
    void setEngine(SiteBlockerEngine* engine);
    void setTabSink(FrontTabSink* sink) { sink_ = sink; }

    WebSocketServer& server() { return *server_; }
    const BrowserConnectionStatus& connectionStatus() const { return connectionStatus_; }
    BrowserConnectionStatus& connectionStatus() { return connectionStatus_; }
    // The last front-tab read that returned an address.
    const std::optional<FrontTabReport>& lastTabReport() const { return lastTabReport_; }

    // The two timer actions.
    void checkBlockedList();
    void checkUnBlockedGroup();

    const QString& lastOpenedApp() const { return lastOpenedApp_; }
    // The address waiting for its confirming read.
    std::optional<QString> pendingBlockURL() const { return shouldBlockFlag_ ? pendingBlockURL_ : std::nullopt; }
    bool isReadInFlight() const { return checkStartedAt_.has_value(); }

    // Waits for the script queue; for tests.
    void waitForScriptQueueForTesting();

private:
    void startServer();
    void checkFrontTab(const QString& scriptName, bool screenTimeOnly);
    void handleFrontTabResult(const BrowserScript& script, bool titlesWanted, const QString& scriptName, bool screenTimeOnly);
    void recordScreenTime(const FrontTabReport& report);
    void confirmAndRedirect(const QString& pendingAddress, const QString& scriptName);
    void redirectFrontTab(const BrowserScript& readScript, const QString& pendingAddress, const QString& scriptName,
                          const QString& fragment);
    void clearPendingBlock();
    bool isBrowserRunning(const QString& applicationName) const;
    void onAppOpened(const Notification& notification);
    void onWebsiteCloseTab(const Notification& notification);
    void closeBlockPageTab(const QString& applicationName, const QString& blockedAddress);
    void runScriptAsync(const BrowserScript& script);
    // Runs `task` on the main run loop unless the watcher is gone by then.
    void onMain(std::function<void()> task);

    Workspace& workspace_;
    BrowserScripting& scripting_;
    NotificationCenter& center_;
    std::atomic<SiteBlockerEngine*> engine_{nullptr};
    FrontTabSink* sink_ = nullptr;
    const std::optional<QUrl> blockPage_;
    const uint16_t serverPort_;
    std::unique_ptr<WebSocketServer> server_;
    BrowserConnectionStatus connectionStatus_;
    TimeInterval serverRetryDelay_ = 0;
    TimerHandle serverRetry_;
    TimerHandle timer_;
    TimerHandle unLockTimer_;
    QString lastOpenedApp_;
    std::optional<QString> pendingBlockURL_;
    bool shouldBlockFlag_ = false;
    std::optional<MonotonicTime> checkStartedAt_;
    bool loggedSlowCheck_ = false;
    bool confirmInFlight_ = false;
    std::optional<MonotonicTime> lastScreenTimeOnlyCheck_;
    std::optional<FrontTabReport> lastTabReport_;
    ObserverToken appOpenedObserver_;
    ObserverToken closeTabObserver_;
    LivenessToken liveness_;
    // Last, so that it finishes its work items while everything they use still exists.
    std::unique_ptr<SerialQueue> scriptQueue_;
};

}  // namespace plumloft
