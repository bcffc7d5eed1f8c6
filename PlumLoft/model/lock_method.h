#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace plumloft {

// The two ways back into locked settings.
enum class LockMethod : uint8_t { timer, passcode };

// "timer", "passcode".
QString lockMethodRawValue(LockMethod method);
std::optional<LockMethod> lockMethodFromRawValue(const QString& raw);
// The raw values as a bracketed list of quoted strings, as the log writes them: ["passcode", "timer"], [].
QString lockMethodListText(const std::vector<LockMethod>& methods);

// What the lock-method operations mark on the session of a settings-lock gate: whoever just set a lock is not
// asked for it at once. The gate implements it.
class SettingsLockSession {
public:
    virtual ~SettingsLockSession() = default;
    virtual void markPasscodePassed() = 0;
    virtual void markLockTimerPassed() = 0;
};

// "15 seconds", "1 minute", "5 minutes", "1 hour", "3 hours": whole units, rounded down.
QString lockTimerLengthText(int seconds);

}  // namespace plumloft
