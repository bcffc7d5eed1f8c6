#include "PlumLoft/settings-lock/lock_passcode_drawer_model.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"

namespace plumloft {

LockPasscodeDrawerModel::LockPasscodeDrawerModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                                 std::function<void()> onClose)
    : settings_(settings), gate_(gate), onClose_(std::move(onClose)) {}

bool LockPasscodeDrawerModel::hasStoredPasscode() const {
    return settings_.hasPasscode();
}

bool LockPasscodeDrawerModel::isPasscodeListed() const {
    return isLockMethodListed(settings_, LockMethod::passcode);
}

LockDrawerFooter LockPasscodeDrawerModel::footer() const {
    if (isPasscodeListed()) {
        return LockDrawerFooter::armed;
    }
    return hasStoredPasscode() ? LockDrawerFooter::use : LockDrawerFooter::set;
}

void LockPasscodeDrawerModel::use() {
    settings_.addLockMethod(LockMethod::passcode, gate_);
    close();
}

void LockPasscodeDrawerModel::remove() {
    if (settings_.activeLockMethods() == std::vector<LockMethod>{LockMethod::passcode}) {
        child.set(Child::remove);
        return;
    }
    settings_.removeLockMethod(LockMethod::passcode);
    close();
}

void LockPasscodeDrawerModel::close() {
    if (onClose_) {
        onClose_();
    }
}

bool LockPasscodeDrawerModel::allowsForgotPasscode() const {
    return *settings_.allowForgotPasscodeEnabled;
}

void LockPasscodeDrawerModel::setAllowsForgotPasscode(bool allowed) {
    settings_.saveAllowForgotPasscodeEnabled(allowed);
    Logger::logEvent(QStringLiteral("globalSettingsAllowForgotPasscodeEnabled"), {{QStringLiteral("enabled"), allowed}});
}

void LockPasscodeDrawerModel::promptFinished(const std::optional<QString>& passcode) {
    const std::optional<Child> which = *child;
    if (!passcode) {
        child.set(std::nullopt);
        return;
    }
    settings_.setPasscodeLater(*passcode, liveness_.guard([this, which](bool stored) {
        if (stored) {
            gate_.markPasscodePassed();
            if (which == Child::set) {
                settings_.addLockMethod(LockMethod::passcode, gate_);
                closesAfterChild_ = true;
            }
        }
        child.set(std::nullopt);
    }));
}

LockConfirmContent LockPasscodeDrawerModel::removeConfirmation() {
    return {QStringLiteral("Remove the passcode?"), QStringLiteral("Nothing keeps settings locked, so the lock will turn off."),
            QStringLiteral("Cancel"), QStringLiteral("Yes, remove"), LockConfirmContent::Role::destructive};
}

void LockPasscodeDrawerModel::confirmRemove() {
    settings_.removeLockMethod(LockMethod::passcode);
    closesAfterChild_ = true;
    child.set(std::nullopt);
}

void LockPasscodeDrawerModel::childDismissed() {
    child.set(std::nullopt);
    if (closesAfterChild_) {
        closesAfterChild_ = false;
        close();
    }
}

}  // namespace plumloft
