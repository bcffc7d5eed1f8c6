#pragma once

#include <QDBusConnection>
#include <QtGlobal>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace plumloft {

// The session facts that logind keeps: whether the user's session is locked ("LockedHint", set by the lock
// screen) and which processes hold an idle inhibitor, the Linux form of a display-sleep assertion. Asked over
// D-Bus on every call with a short time-out; unknown when logind cannot be reached.
class LogindSessionState {
public:
    using Connect = std::function<QDBusConnection()>;
    // The bus is reached through `connect` (the system bus in the application) at the first question, not when
    // this is made: the application makes it before its first window, and the bus is another program.
    explicit LogindSessionState(Connect connect = &QDBusConnection::systemBus);
    // Tests hand a private bus.
    explicit LogindSessionState(QDBusConnection bus);

    // The caller's session, or the user's display session when the caller has none (a user service).
    std::optional<bool> isLocked() const;
    // Process ids of the blocking inhibitors whose "what" includes "idle". Empty when unknown.
    std::vector<qint64> idleInhibitorProcessIds() const;

private:
    const QDBusConnection& bus() const;

    Connect connect_;
    mutable std::once_flag connected_;
    mutable std::optional<QDBusConnection> bus_;
};

}  // namespace plumloft
