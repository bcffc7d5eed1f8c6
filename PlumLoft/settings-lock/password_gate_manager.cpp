#include "PlumLoft/settings-lock/password_gate_manager.h"

#include <cmath>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/model/kivo_status.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"

namespace plumloft {

PasswordGateManager::PasswordGateManager(RizovOdurivGlobalSettings& settings, KivoMac* kivo) : settings_(settings), kivo_(kivo) {}

PasswordGateManager::~PasswordGateManager() = default;

KivoMac& PasswordGateManager::kivo() const {
    return kivo_ ? *kivo_ : KivoMac::shared();
}

double PasswordGateManager::lockTimerDuration() const {
    return settings_.lockSettingsTime();
}

double PasswordGateManager::lockTimerRemaining() const {
    const double duration = lockTimerDuration();
    if (!lockTimerStartedAt_) {
        return duration;
    }
    return std::max(0.0, duration - (Clock::current().monotonicNow() - *lockTimerStartedAt_));
}

void PasswordGateManager::setLockTimerStartToNow() {
    lockTimerStartedAt_ = Clock::current().monotonicNow();
}

void PasswordGateManager::clearLockTimerStart() {
    lockTimerStartedAt_.reset();
}

void PasswordGateManager::runPendingAction() {
    Action action = std::exchange(pendingAction_, nullptr);
    if (action) {
        action();
    }
}

void PasswordGateManager::checkLockTimer() {
    if (*lockTimerCompletedInThisSession) {
        grantAccess();
        return;
    }
    if (lockTimerStartedAt_ && lockTimerRemaining() <= 0) {
        grantAccess();
        return;
    }
    currDisabledTime.set(std::ceil(lockTimerRemaining()));
    showLockSettingsTimerPrompt.set(true);
}

void PasswordGateManager::requestAccess(Action action) {
    pendingAction_ = std::move(action);
    if (settings_.passcodeLockOn()) {
        if (*passwordEnteredInThisSession) {
            passcodeAccepted();
            return;
        }
        showPasswordPrompt.set(true);
        showLockSettingsTimerPrompt.set(false);
        return;
    }
    if (!*settings_.lockSettings) {
        passcodeAccepted();
        return;
    }
    checkLockTimer();
    if (*showLockSettingsTimerPrompt) {
        showPasswordPrompt.set(false);
    }
}

void PasswordGateManager::requestAccessCheckingKivoLock(const std::optional<Kivo>& lockingKivo, Action action) {
    if (!lockingKivo) {
        requestAccess(std::move(action));
        return;
    }
    pendingAction_ = nullptr;
    kivoLockTitle.set(lockingKivo->name + QStringLiteral(" has locked your settings"));
    kivoLockMessage.set(kivo().settingsLockMessage(*lockingKivo));
    showKivoLockPrompt.set(true);
    showPasswordPrompt.set(false);
    showLockSettingsTimerPrompt.set(false);
    Logger::logEvent(QStringLiteral("kivoLockBlockedSettings"), {{QStringLiteral("lockType"), kivoLockTypeName(*lockingKivo)}});
}

void PasswordGateManager::passcodeAccepted() {
    passwordEnteredInThisSession.set(true);
    showPasswordPrompt.set(false);
    currDisabledTime.set(0);
    if (passcodeOnly_) {
        passcodeOnly_ = false;
        return;
    }
    if (!*settings_.lockSettings) {
        runPendingAction();
        return;
    }
    checkLockTimer();
}

void PasswordGateManager::grantAccess() {
    Action action = std::exchange(pendingAction_, nullptr);
    passwordEnteredInThisSession.set(true);
    showPasswordPrompt.set(false);
    showLockSettingsTimerPrompt.set(false);
    currDisabledTime.set(0);
    lockTimerCompletedInThisSession.set(true);
    if (action) {
        action();
    }
}

void PasswordGateManager::cancel() {
    showKivoLockPrompt.set(false);
    if (!pendingAction_ && !passcodeOnly_) {
        return;
    }
    pendingAction_ = nullptr;
    passcodeOnly_ = false;
    showPasswordPrompt.set(false);
    showLockSettingsTimerPrompt.set(false);
    currDisabledTime.set(0);
}

void PasswordGateManager::requestPasscodeOnly() {
    pendingAction_ = nullptr;
    passcodeOnly_ = true;
    showLockSettingsTimerPrompt.set(false);
    showPasswordPrompt.set(true);
}

bool PasswordGateManager::checkPasscode(const QString& entry) const {
    return settings_.verifyPasscode(entry);
}

void PasswordGateManager::checkPasscodeLater(const QString& entry, std::function<void(bool)> done) const {
    settings_.verifyPasscodeLater(entry, std::move(done));
}

bool PasswordGateManager::isLocked() const {
    if (*settings_.lockSettings && !*lockTimerCompletedInThisSession) {
        return true;
    }
    return settings_.passcodeLockOn() && !*passwordEnteredInThisSession;
}

void PasswordGateManager::startLockTimerIfNeeded() {
    if (!lockTimerStartedAt_ && !*lockTimerCompletedInThisSession) {
        setLockTimerStartToNow();
    }
}

void PasswordGateManager::startLockScreenTimer() {
    if (lockScreenTimer_.isActive()) {
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    lockScreenTimer_ = RunLoop::main().scheduleRepeating(1.0, [this, alive] {
        if (alive.alive()) {
            lockTimerTick();
        }
    });
    lockTimerTick();
}

void PasswordGateManager::lockTimerTick() {
    if (!*settings_.lockSettings || *lockTimerCompletedInThisSession || !lockTimerStartedAt_) {
        return;
    }
    if (lockTimerRemaining() <= 0) {
        lockTimerCompletedInThisSession.set(true);
        Logger::logPlainEvent(QStringLiteral("settingsTimerDidUnlock"));
    }
}

}  // namespace plumloft
