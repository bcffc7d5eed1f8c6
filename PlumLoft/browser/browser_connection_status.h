#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/foundation/published.h"

namespace plumloft {

// Whether the browsers can reach PlumLoft. They connect to the local WebSocket; while its port cannot be had, no
// website is paused or blocked, and the screens say so and why. The browser watcher publishes it; screens read it.
// Main thread.
class BrowserConnectionStatus final : public ObservableObject {
public:
    // Why websites are not being paused; none while the browsers can connect.
    Published<std::optional<QString>> problem{this};

    // What `problem` holds while another program has `port`: that program's name when it is known.
    static QString portTakenText(uint16_t port, const std::optional<QString>& program);
    // What `problem` holds when listening failed for another reason (`description`, the system's words).
    static QString listeningFailedText(uint16_t port, const QString& description);
};

// The name of a process of this user that holds TCP `port` of 127.0.0.1 (or of every address), found through
// <procRoot>/net/tcp, <procRoot>/net/tcp6 and the descriptors under <procRoot>/<pid>/fd; none when the socket or
// its owner cannot be seen (another user's process, say). Reads only what it needs; meant for an occasional look.
std::optional<QString> programHoldingPort(uint16_t port, const QString& procRoot = QStringLiteral("/proc"));

}  // namespace plumloft
