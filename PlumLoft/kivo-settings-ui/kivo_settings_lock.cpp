#include "PlumLoft/kivo-settings-ui/kivo_settings_lock.h"

#include <QVariantMap>
#include <algorithm>
#include <limits>

namespace plumloft {

QString lockCountdownText(int remainingSeconds) {
    if (remainingSeconds < 60) {
        return QStringLiteral("%1s").arg(remainingSeconds);
    }
    const int minutes = remainingSeconds / 60;
    const int seconds = remainingSeconds % 60;
    return seconds == 0 ? QStringLiteral("%1m").arg(minutes) : QStringLiteral("%1m %2s").arg(minutes).arg(seconds);
}

KivoLockType lockType(const Kivo& kivo) {
    return kivoLockTypeFromRawValue(kivo.lockTypeRaw.value_or(QString())).value_or(KivoLockType::kivo);
}

QString kivoLockTypeTitle(KivoLockType type) {
    switch (type) {
    case KivoLockType::passcode:
        return QStringLiteral("Passcode");
    case KivoLockType::timer:
        return QStringLiteral("Timer");
    case KivoLockType::kivo:
        break;
    }
    return QStringLiteral("Kivo");
}

QString kivoLockExplanation(KivoLockType type, const Kivo& kivo) {
    switch (type) {
    case KivoLockType::passcode:
        return QStringLiteral("Settings lock stays on until you enter your passcode");
    case KivoLockType::timer:
        return QStringLiteral("Settings lock stays on until the countdown timer ends");
    case KivoLockType::kivo:
        break;
    }
    return kivo.isOutsideMode() ? QStringLiteral("Settings lock stays on until you move inside kivo")
                                : QStringLiteral("Settings lock stays on until you move outside kivo");
}

KivoLockDrafts KivoLockDrafts::of(const Kivo& kivo) {
    return {lockType(kivo), kivo.lockPasscode.value_or(QString()),
            kivoLockTimerOption(kivo.lockTimerSeconds.value_or(15)).value_or(KivoLockTimerOption::fifteen)};
}

Kivo KivoLockDrafts::engaged(Kivo kivo) const {
    kivo.lockTypeRaw = rawValue(type);
    kivo.lockPasscode = type == KivoLockType::passcode ? passcode : kivo.lockPasscode.value_or(QString());
    kivo.lockTimerSeconds = seconds(timer);
    kivo.lockSettings = true;
    return kivo;
}

QString kivoLockMessage(const Kivo& kivo, bool bluetoothEnabled, int lockTimerRemaining) {
    switch (lockType(kivo)) {
    case KivoLockType::passcode:
        return QStringLiteral("Settings are locked. Enter your passcode to unlock.");
    case KivoLockType::timer:
        return QStringLiteral("Settings unlock in ") + lockCountdownText(lockTimerRemaining);
    case KivoLockType::kivo:
        break;
    }
    const QString side = kivo.isOutsideMode() ? QStringLiteral("inside") : QStringLiteral("outside");
    return bluetoothEnabled ? QStringLiteral("Settings are locked. Move %1 the kivo to unlock.").arg(side)
                            : QStringLiteral("Settings are locked. Enable Bluetooth and move %1 the kivo to unlock.").arg(side);
}

int lockTimerArmSeconds(const Kivo& kivo) {
    constexpr int kFallback = 15;
    if (!kivo.lockTimerSeconds || *kivo.lockTimerSeconds < 1) {
        return kFallback;
    }
    return int(std::min<qint64>(*kivo.lockTimerSeconds, std::numeric_limits<int>::max()));
}

KivoLockRowAction lockRowAction(const Kivo& kivo) {
    if (kivo.lockSettings.value_or(false) && lockType(kivo) == KivoLockType::kivo) {
        return KivoLockRowAction::switchOff;
    }
    return KivoLockRowAction::openLockSheet;
}

KivoLockTimer::KivoLockTimer(QString kivoId, KivoLookup kivo, KivoSessionUnlocks& unlocks, EventSink logEvent)
    : kivoId_(std::move(kivoId)), kivo_(std::move(kivo)), unlocks_(unlocks), logEvent_(std::move(logEvent)) {}

bool KivoLockTimer::timerLockOn() const {
    const auto kivo = kivo_();
    return kivo && kivo->lockSettings.value_or(false) && kivo->lockTypeRaw == QLatin1String("timer");
}

bool KivoLockTimer::isCountingDown() const {
    return timerLockOn() && !unlocks_.isSessionUnlocked(kivoId_);
}

void KivoLockTimer::arm() {
    if (remaining_ != 0 || !isCountingDown()) {
        return;
    }
    if (const auto kivo = kivo_()) {
        remaining_ = lockTimerArmSeconds(*kivo);
    }
}

void KivoLockTimer::appear() {
    wasTimerLockOn_ = timerLockOn();
    arm();
}

void KivoLockTimer::tick() {
    // A lock switched to the timer type while the page is shown starts counting at once.
    const bool on = timerLockOn();
    if (on && !wasTimerLockOn_) {
        wasTimerLockOn_ = on;
        restart();
        return;
    }
    wasTimerLockOn_ = on;
    if (!isCountingDown()) {
        return;
    }
    if (remaining_ < 1) {
        // The lock began to hold again (its unlock was revoked elsewhere) after the countdown ran out.
        arm();
        return;
    }
    --remaining_;
    if (remaining_ < 1) {
        unlocks_.setSessionUnlocked(kivoId_, true);
        logEvent_(QStringLiteral("kivoLockUnlocked"), {{QStringLiteral("method"), QStringLiteral("timer")}});
    }
}

void KivoLockTimer::restart() {
    unlocks_.setSessionUnlocked(kivoId_, false);
    remaining_ = 0;
    arm();
}

void KivoLockTimer::disappear() {
    unlocks_.setSessionUnlocked(kivoId_, false);
}

}  // namespace plumloft
