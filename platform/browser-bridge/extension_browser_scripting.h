#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/browser-bridge/bridge_protocol.h"
#include "platform/browser-bridge/browser_scripting.h"
#include "platform/foundation/date.h"

namespace plumloft {

// Browser scripting on this system: PlumLoft's own extension (the bridge extension), connected to the app over the
// local WebSocket, reads and steers the tabs of the browser it runs in.
//
// Each connected extension says which browser it runs in and, whenever it changes, the active tab of that browser's
// focused window. A script for a browser goes, as one request, to the extension of that browser whose window had
// the focus last, and the extension's answer is the script's result; a script whose browser has no extension
// connected is "unavailable" (not reachable), one that gets no answer within its time-out fails. Operations are
// those of `BrowserScriptOperation`; the script source is not used.
//
// The transport (the WebSocket server) calls the three connection functions from its threads, and only for
// connections it accepted as the bridge extension; `run` blocks its caller (the watcher's queue) until the answer
// or the time-out, measured on the monotonic clock. Safe from any thread.
class ExtensionBrowserScripting final : public BrowserScripting {
public:
    // Sends one text frame on the connection; any thread.
    using Send = std::function<void(const QByteArray&)>;
    // The designed browser identifier of an application name ("Google Chrome" → "com.google.Chrome").
    using BundleIdForName = std::function<std::optional<QString>(const QString& applicationName)>;

    struct ConnectedBrowser {
        uint64_t connection = 0;
        QString bundleId;
        BridgeProtocol::Hello hello;
        std::optional<BridgeProtocol::TabReport> lastTab;
    };

    explicit ExtensionBrowserScripting(BundleIdForName bundleIdForName);
    ~ExtensionBrowserScripting() override;

    void connectionOpened(uint64_t connection, Send send);
    // One bridge message of the connection (its "type" is a bridge type). Malformed ones are logged and dropped.
    void messageReceived(uint64_t connection, const QJsonObject& message);
    // Fails the connection's open requests at once.
    void connectionClosed(uint64_t connection);

    bool isAvailable() const override { return true; }
    BrowserScriptResult run(const BrowserScript& script) override;
    // Granted while the browser's extension is connected; otherwise "not running", so that a closed browser shows
    // its last answer.
    int32_t automationPermission(const QString& bundleIdentifier, bool askUserIfNeeded) override;

    // The extensions that said which browser they run in, in order of connection.
    std::vector<ConnectedBrowser> connectedBrowsers() const;

private:
    struct Connection {
        Send send;
        std::optional<QString> bundleId;
        BridgeProtocol::Hello hello;
        std::optional<BridgeProtocol::TabReport> lastTab;
        // When it last said its browser has the focus; none while it never did.
        std::optional<MonotonicTime> focusedAt;
    };
    struct Pending {
        uint64_t connection = 0;
        std::optional<BrowserScriptResult> result;
    };

    // The connection that serves `bundleId`: the one whose window had the focus last. Under the lock.
    std::optional<uint64_t> connectionFor(const QString& bundleId) const;

    const BundleIdForName bundleIdForName_;
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::map<uint64_t, Connection> connections_;
    std::map<uint64_t, Pending> pending_;
    uint64_t lastRequestId_ = 0;
};

}  // namespace plumloft
