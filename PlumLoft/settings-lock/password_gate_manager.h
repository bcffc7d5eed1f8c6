#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/lock_method.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class KivoMac;
class RizovOdurivGlobalSettings;

// The settings-lock gate: every protected settings action passes through it as a closure. It runs the action at
// once when no lock stands in the way, or keeps it pending and raises the prompt that the window in front shows
// (passcode, lock timer, Kivo lock); the prompt calls back (`passcodeAccepted`, `grantAccess`, `cancel`). One
// pending action at most: a new request replaces it.
//
// Two gates live at run time, each with its own session flags: the main window's and the settings window's. The
// windows open and close sessions by writing the session flags and the countdown start; nothing is stored. The
// countdown is measured on the monotonic clock, so setting the system clock does not shorten the wait.
// Main thread only.
class PasswordGateManager final : public ObservableObject, public SettingsLockSession {
public:
    using Action = std::function<void()>;

    // `kivo` answers the Kivo-lock message; the shared presence engine when none is given.
    explicit PasswordGateManager(RizovOdurivGlobalSettings& settings, KivoMac* kivo = nullptr);
    ~PasswordGateManager() override;

    Published<bool> showPasswordPrompt{this};
    Published<bool> showLockSettingsTimerPrompt{this};
    // The passcode was entered (or need not be) in the current window session.
    Published<bool> passwordEnteredInThisSession{this};
    // The lock timer was waited out (or need not be) in the current window session.
    Published<bool> lockTimerCompletedInThisSession{this};
    // Whole seconds left on the lock timer, as the timer prompt shows them; its presenter counts them down.
    Published<double> currDisabledTime{this};
    Published<bool> showKivoLockPrompt{this};
    Published<QString> kivoLockTitle{this};
    Published<QString> kivoLockMessage{this};

    RizovOdurivGlobalSettings& settings() const { return settings_; }

    // Runs `action` now when neither the passcode nor the lock timer is in the way; otherwise keeps it and asks
    // for the passcode first, then for the timer's wait.
    void requestAccess(Action action);
    // As requestAccess, but a Kivo holding the settings lock (`KivoMac::settingsLockingKivo`) refuses the action,
    // whatever the application's own locks say, and shows the Kivo-lock prompt.
    void requestAccessCheckingKivoLock(const std::optional<Kivo>& lockingKivo, Action action);
    // A prompt verified the passcode.
    void passcodeAccepted();
    // The lock no longer stands in the way (above all: the timer prompt's countdown ran out).
    void grantAccess();
    // A prompt was dismissed or its window closed: the pending action is dropped.
    void cancel();
    // Asks for the passcode with no action: a correct one only sets `passwordEnteredInThisSession`.
    void requestPasscodeOnly();
    // The typed entry is the settings passcode, answered at once (a slow hash: screens use checkPasscodeLater).
    bool checkPasscode(const QString& entry) const;
    // As checkPasscode, hashed on the passcode worker; `done` gets the answer on the main loop while the settings
    // live.
    void checkPasscodeLater(const QString& entry, std::function<void(bool)> done) const;

    // A protected action would meet a passcode or timer prompt now. (A Kivo lock is asked of KivoMac.)
    bool isLocked() const;
    // The selected timer length in seconds.
    double lockTimerDuration() const;
    // Seconds of the lock timer still to wait: the whole length without a countdown start, never negative.
    double lockTimerRemaining() const;

    // The countdown start, on the monotonic clock.
    bool hasLockTimerStart() const { return lockTimerStartedAt_.has_value(); }
    void setLockTimerStartToNow();
    void clearLockTimerStart();
    // Stamps the start of the countdown unless it has started or the timer is completed in this session.
    void startLockTimerIfNeeded();
    // Starts, once, the one-second ticker that marks the timer completed when its wait is over; ticks at once.
    void startLockScreenTimer();
    void lockTimerTick();

    // SettingsLockSession: the lock-method operations mark what the user has just set as passed.
    void markPasscodePassed() override { passwordEnteredInThisSession.set(true); }
    void markLockTimerPassed() override { lockTimerCompletedInThisSession.set(true); }

private:
    KivoMac& kivo() const;
    // Runs the pending action, if any, after clearing it: an action that asks again sees the gate as it is now.
    void runPendingAction();
    void checkLockTimer();

    RizovOdurivGlobalSettings& settings_;
    KivoMac* kivo_;
    Action pendingAction_;
    std::optional<MonotonicTime> lockTimerStartedAt_;
    TimerHandle lockScreenTimer_;
    bool passcodeOnly_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
