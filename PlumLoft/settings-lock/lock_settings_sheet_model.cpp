#include "PlumLoft/settings-lock/lock_settings_sheet_model.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"

namespace plumloft {

LockSettingsSheetModel::LockSettingsSheetModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                               std::function<void()> openCustomizeLock)
    : settings_(settings), gate_(gate), openCustomizeLock_(std::move(openCustomizeLock)) {}

LockSettingsSheetModel::~LockSettingsSheetModel() = default;

bool LockSettingsSheetModel::isLockOn() const {
    return !settings_.activeLockMethods().empty();
}

bool LockSettingsSheetModel::isAnyMethodListed() const {
    return !listedLockMethods(settings_).empty();
}

void LockSettingsSheetModel::setLockSwitch(bool on) {
    if (on) {
        if (!isAnyMethodListed()) {
            refuse();
        } else if (!isLockOn()) {
            settings_.turnSettingsLockOn(gate_);
        }
        return;
    }
    if (isLockOn()) {
        child.set(Child::turnOff);  // the switch stays on until the lock really is off
    }
}

void LockSettingsSheetModel::refuse() {
    refusing.set(true);
    refusalShake.set(*refusalShake + 1);
    refusalClear_ = RunLoop::main().scheduleOnce(kRefusalHold, [this] { refusing.set(false); });
}

QString LockSettingsSheetModel::promptText() const {
    return isAnyMethodListed() ? QStringLiteral("Choose how you get back in")
                               : QStringLiteral("Set a timer or passcode to turn on the lock");
}

std::optional<QString> LockSettingsSheetModel::lockStartNote() const {
    if (!isLockOn() || gate_.isLocked()) {
        return std::nullopt;
    }
    return QStringLiteral("The lock starts when you close this window. Until then, changes need no passcode or wait.");
}

QString LockSettingsSheetModel::switchAccessibilityHint() const {
    return isAnyMethodListed() ? QStringLiteral("Turns the settings lock on or off")
                               : QStringLiteral("Set a timer or passcode to turn on the lock");
}

QString LockSettingsSheetModel::tileTitle(LockMethod method) {
    return method == LockMethod::timer ? QStringLiteral("Timer") : QStringLiteral("Passcode");
}

QString LockSettingsSheetModel::tileSubtitle(LockMethod method) const {
    const bool listed = tileFilled(method);
    if (method == LockMethod::timer) {
        return listed ? settings_.lockTimerLengthLabel(*settings_.lockSettingsTimesIndex)
                      : QStringLiteral("Wait out a countdown");
    }
    return listed ? QStringLiteral("\u2022 \u2022 \u2022 \u2022") : QStringLiteral("Enter a 4-digit code");
}

bool LockSettingsSheetModel::tileFilled(LockMethod method) const {
    return isLockMethodListed(settings_, method);
}

void LockSettingsSheetModel::tapTile(LockMethod method) {
    if (method == LockMethod::timer) {
        child.set(Child::timer);
        return;
    }
    if (tileFilled(LockMethod::passcode) || settings_.hasPasscode()) {
        child.set(Child::passcode);
        return;
    }
    child.set(Child::newPasscode);
}

void LockSettingsSheetModel::customizeLock() {
    if (openCustomizeLock_) {
        openCustomizeLock_();
    }
}

void LockSettingsSheetModel::newPasscodeFinished(const std::optional<QString>& passcode) {
    if (!passcode) {
        child.set(std::nullopt);
        return;
    }
    settings_.setPasscodeLater(*passcode, liveness_.guard([this](bool stored) {
        if (stored) {
            gate_.markPasscodePassed();
            settings_.addLockMethod(LockMethod::passcode, gate_);
        }
        child.set(std::nullopt);
    }));
}

void LockSettingsSheetModel::newPasscodeCancelled() {
    child.set(std::nullopt);
}

LockConfirmContent LockSettingsSheetModel::turnOffConfirmation() {
    return {QStringLiteral("Turn off the settings lock?"), std::nullopt, QStringLiteral("Cancel"), QStringLiteral("Turn off"),
            LockConfirmContent::Role::destructive};
}

void LockSettingsSheetModel::confirmTurnOff() {
    settings_.turnSettingsLockOff();
    child.set(std::nullopt);
}

void LockSettingsSheetModel::cancelTurnOff() {
    child.set(std::nullopt);
}

}  // namespace plumloft
