#pragma once

#include <QString>
#include <functional>

#include "platform/foundation/run_loop.h"

namespace plumloft {

class PasswordGateManager;

// The settings window's gate card without drawing: which prompt its gate wants, what a correct passcode and a
// cancel do, and the one-second tick that counts the timer prompt down while the settings window is key.
class SystemSettingsGateModel {
public:
    enum class Prompt { none, kivoLock, passcode, lockTimer };

    struct Window {
        // The application is active and the settings window exists and is key: only then the countdown moves.
        std::function<bool()> isActiveAndKey;
        // Closes the settings window (which ends its session and cancels the gate).
        std::function<void()> close;
    };

    SystemSettingsGateModel(PasswordGateManager& gate, Window window);

    // The prompt to show, the Kivo lock first, then the passcode, then the timer.
    Prompt prompt() const;
    // The validate prompt's success: "passwordUnlock", the settings' passcode session ends, the gate goes on.
    // Nothing when the passcode prompt is no longer wanted.
    void passcodeUnlocked();
    // Any prompt's cancel: logged, and the settings window closes.
    void cancelGate();
    // Starts the one-second tick; stops with the model.
    void startTicking();
    // One second of the timer prompt: down by one while the window is key, and at zero "settingsTimerDidUnlock"
    // and the gate grants access.
    void tick();

    // "Wait out 45s" under a minute, else "Wait out " and the countdown ("Wait out 1:00", "Wait out 1:00:00").
    static QString waitText(double remaining);

private:
    PasswordGateManager& gate_;
    Window window_;
    TimerHandle ticker_;
};

}  // namespace plumloft
