#pragma once

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <optional>

#include "PlumLoft/browser/unlock_gate.h"

namespace plumloft {

class ExtensionBrowserScripting;
class NotificationCenter;
class SiteBlockerEngine;

// What the local WebSocket server does with one text frame of a page: answers "getConfig" with the pause
// configuration of the address (or {"isAccessible":true,"url":...}), relays an accepted "unlockPressed" to the
// engine as "websiteUnlocked", relays "logEvent" to analytics within limits, and asks the watcher to close a
// block page's tab ("websiteCloseTab"). The bridge extension's own messages go to the browser bridge, and only
// when they come on a connection the server accepted as the bridge extension. Runs on the server's connection
// threads, several at once.
class WebSocketMessageHandler {
public:
    explicit WebSocketMessageHandler(NotificationCenter& center);

    void setEngine(SiteBlockerEngine* engine) { engine_.store(engine); }
    SiteBlockerEngine* engine() const { return engine_.load(); }

    // Set before the server starts; none leaves bridge messages unanswered.
    void setBridge(ExtensionBrowserScripting* bridge) { bridge_ = bridge; }
    ExtensionBrowserScripting* bridge() const { return bridge_; }

    // The reply to send on the same connection, if any. `connection` tells the server's connections apart;
    // `fromBridge` says that it is the bridge extension's.
    std::optional<QByteArray> handle(uint64_t connection, const QByteArray& text, bool fromBridge = false);
    // The connection closed.
    void connectionClosed(uint64_t connection) { unlockGate_.forgetConnection(connection); }

private:
    std::optional<QByteArray> getConfig(uint64_t connection, const QString& url);
    void unlockPressed(uint64_t connection, const QString& url);

    NotificationCenter& center_;
    std::atomic<SiteBlockerEngine*> engine_{nullptr};
    ExtensionBrowserScripting* bridge_ = nullptr;
    UnlockGate unlockGate_;
};

}  // namespace plumloft
