#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/notification_center.h"

namespace plumloft {

class ExtensionBrowserScripting;
class SiteBlockerEngine;

// The local WebSocket endpoint through which the block page and the browser extension talk to the program:
// 127.0.0.1 only, one route "/websocket", text frames of JSON handled by WebSocketMessageHandler, and two
// broadcasts to every connected page.
//
// An upgrade is refused with 403 unless its Origin is one BrowserSocketOrigin allows (of Firefox extensions, only
// an installation that a Firefox profile of this user maps to the bridge extension's id) and its Host names this
// server ("127.0.0.1" or "localhost" with the bound port), so a web page cannot reach it through DNS
// rebinding. A message larger than 64 KiB closes its connection. The server runs on threads of its own; the
// list of connected sessions is only touched on the serial queue "com.plumloft.websocket.sessions".
//
// A connection with the bridge extension's origin (its fixed Chromium origin, or its Firefox installation) must
// first prove the user's bridge secret (ServerHandshake); until it has, it is sent nothing but the challenge and
// its messages reach neither the handler nor the browser bridge, and a wrong, replayed or missing proof closes it.
// Proven, it is handed to the browser bridge as well; the bridge's messages are taken from those connections only.
// The extension's connections are read and written on a thread of their own and their messages handled first (a
// run of them yields to a waiting page message now and then), so a burst of page requests does not hold up the
// answers that steer the browser.
// Other allowed origins (the app's block page file, origin "null") hold no secret: they are answered about what
// they ask themselves and hear the broadcasts, never a bridge request or another page's address.
//
// Any local program can connect, so connections it holds must not shut the browsers out. At most a number of
// connections is kept; each new one beyond that closes the one that has waited longest without upgrading (a
// connection has 2 s for its upgrade request), else the upgraded one that has been quiet longest. When accepting
// runs out of descriptors, a descriptor kept in reserve takes the waiting connection and an idle one is closed
// for the next; only when there is none to close does accepting wait (10 ms, doubling to 2 s).
class WebSocketServer {
public:
    static constexpr uint16_t kProductPort = 53412;
    static constexpr char kPath[] = "/websocket";
    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    // A browser on this computer sends its upgrade request the moment it has connected; a peer that has not done so
    // within this time after its accept only holds a place, and is closed.
    static constexpr std::chrono::seconds kUpgradeDeadline{2};

    // Port 0 takes any free port (tests). `maxConnections` 0: as the descriptor limit allows, at most 256.
    explicit WebSocketServer(uint16_t port = kProductPort, NotificationCenter& center = NotificationCenter::defaultCenter(),
                             size_t maxConnections = 0);
    ~WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // The engine asked for decisions; none answers every page as accessible. Any thread.
    void setEngine(SiteBlockerEngine* engine);
    // The browser bridge that the extension's connections serve; before `start`.
    void setBridge(ExtensionBrowserScripting* bridge);

    // Starts listening. On failure (the port is taken, say) writes "Server start error: ..." (once for a run of the
    // same failure) and returns false: pages cannot connect until a later call succeeds. Once listening, or after
    // stop(), it does nothing more.
    bool start();
    struct StartFailure {
        // The port is taken by another socket.
        bool addressInUse = false;
        QString description;
    };
    // Why the last start failed; none once listening.
    std::optional<StartFailure> lastStartFailure() const;
    // Closes every connection and stops the threads; also done by the destructor.
    void stop();
    // The port actually bound; none before a successful start.
    std::optional<uint16_t> port() const;

    // {"shouldRefreshConfig":true} to every page: something that can change a page's decision changed.
    void broadcastRefreshConfig();
    // {"blockScheduleIsInactive":true} to every page: a blocking schedule has just ended.
    void broadcastScheduleInactive();

    // Upgraded connections, those that broadcasts reach.
    size_t sessionCount() const;
    // Connections in the count of the limit: accepted, upgraded or not, and not yet closed.
    size_t connectionCount() const;
    // How many refresh broadcasts were sent since the start.
    uint64_t refreshBroadcastCount() const;

private:
    struct Impl;
    class Session;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plumloft
