#include "PlumLoft/main-window/shell_window_session.h"

#include "PlumLoft/main-window/shell_gate_presenter.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/foundation/notification_center.h"

namespace plumloft {

void ShellWindowSession::refreshSession() {
    gate_.passwordEnteredInThisSession.set(false);
    gate_.lockTimerCompletedInThisSession.set(false);
    gate_.setLockTimerStartToNow();
}

void ShellWindowSession::releaseGate() {
    if (presenter_) {
        presenter_->releaseGate();
        return;
    }
    if (*gate_.showPasswordPrompt || *gate_.showLockSettingsTimerPrompt || *gate_.showKivoLockPrompt) {
        gate_.cancel();
    }
}

void ShellWindowSession::windowBecameKey() {
    if (!didRefreshSession_) {
        didRefreshSession_ = true;
        refreshSession();
    }
    gate_.startLockTimerIfNeeded();
    // The gate's own ticker is what marks a waited-out timer as passed; without it a lock of the timer alone would
    // never lift. It starts once and keeps going for the gate's life.
    gate_.startLockScreenTimer();
    center_.post(QString::fromLatin1(kMainWindowBecameKeyNotification));
}

void ShellWindowSession::applicationResignedActive() {
    // Leaving the application stops a running lock-timer wait; it starts again from its full length on return.
    if (!*gate_.lockTimerCompletedInThisSession) {
        gate_.clearLockTimerStart();
    }
    if (!*settings_.reEnableLockWhenAppLosesFocus) {
        return;
    }
    releaseGate();
    gate_.passwordEnteredInThisSession.set(false);
    gate_.lockTimerCompletedInThisSession.set(false);
    gate_.clearLockTimerStart();
    center_.post(QString::fromLatin1(kLocksReengagedNotification));
}

void ShellWindowSession::windowClosed() {
    didRefreshSession_ = false;
    releaseGate();
    gate_.clearLockTimerStart();
}

}  // namespace plumloft
