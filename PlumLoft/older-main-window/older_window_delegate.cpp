#include "PlumLoft/older-main-window/older_window_delegate.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"

namespace plumloft {

void WindowDelegate::attachHome(PasswordGateManager* gate, RizovOdurivGlobalSettings* settings) {
    gate_ = gate;
    settings_ = settings;
}

void WindowDelegate::windowDidBecomeKey() {
    handleBecomeKey();
    if (onWindowBecomeKey) {
        onWindowBecomeKey();
    }
}

void WindowDelegate::windowDidResignKey() {
    if (onWindowResignKey) {
        onWindowResignKey();
    }
}

void WindowDelegate::windowWillClose() {
    didAskPasscode_ = false;
    if (onWindowClose) {
        onWindowClose();
    }
}

void WindowDelegate::handleBecomeKey() {
    if (didAskPasscode_) {
        return;
    }
    didAskPasscode_ = true;
    if (gate_) {
        gate_->passwordEnteredInThisSession.set(false);
        gate_->lockTimerCompletedInThisSession.set(false);
    }
}

void WindowDelegate::handleResignKey() {
    if (gate_ && settings_ && settings_->reEnableLockWhenAppLosesFocus.get()) {
        didAskPasscode_ = false;
    }
}

}  // namespace plumloft
