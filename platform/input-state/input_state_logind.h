#pragma once

#include <QDBusConnection>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace plumloft {

// The session facts that logind keeps: whether the user's session is locked ("LockedHint", set by the lock
// screen) and which processes hold an idle inhibitor, the Linux form of a display-sleep assertion. Asked over
// D-Bus on every call with a short time-out; unknown when logind cannot be reached.
class LogindSessionState {
public:
    // `bus` is the system bus in the application; tests hand a private bus.
    explicit LogindSessionState(QDBusConnection bus = QDBusConnection::systemBus());

    // The caller's session, or the user's display session when the caller has none (a user service).
    std::optional<bool> isLocked() const;
    // Process ids of the blocking inhibitors whose "what" includes "idle". Empty when unknown.
    std::vector<qint64> idleInhibitorProcessIds() const;

private:
    QDBusConnection bus_;
};

}  // namespace plumloft
