#include "PlumLoft/settings-lock/lock_timer_drawer_model.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"

namespace plumloft {

QString LockTimerDrawerModel::Confirm::id() const {
    switch (kind) {
    case Kind::lengthen:
        return QStringLiteral("lengthen-") + QString::number(index);
    case Kind::arm:
        return QStringLiteral("arm");
    case Kind::remove:
        break;
    }
    return QStringLiteral("remove");
}

LockTimerDrawerModel::LockTimerDrawerModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                           std::function<void()> onClose)
    : settings_(settings), gate_(gate), onClose_(std::move(onClose)) {}

QStringList LockTimerDrawerModel::lengthOptions() {
    QStringList options;
    for (const double seconds : RizovOdurivGlobalSettings::lockSettingsTimes) {
        options << lockTimerLengthText(static_cast<int>(seconds));
    }
    return options;
}

int LockTimerDrawerModel::selection() const {
    return *settings_.lockSettingsTimesIndex;
}

bool LockTimerDrawerModel::isTimerListed() const {
    return isLockMethodListed(settings_, LockMethod::timer);
}

double LockTimerDrawerModel::lengthOf(int index) const {
    const auto& times = RizovOdurivGlobalSettings::lockSettingsTimes;
    return index >= 0 && index < static_cast<int>(times.size()) ? times[static_cast<size_t>(index)] : 0;
}

void LockTimerDrawerModel::chooseLength(int index) {
    const double chosen = lengthOf(index);
    if (isTimerListed() && chosen > kConfirmAbove && chosen > lengthOf(selection())) {
        confirm.set(Confirm{Confirm::Kind::lengthen, index});
        return;
    }
    settings_.setLockTimerIndex(index);
}

void LockTimerDrawerModel::use() {
    if (lengthOf(selection()) > kConfirmAbove) {
        confirm.set(Confirm{Confirm::Kind::arm, 0});
        return;
    }
    settings_.addLockMethod(LockMethod::timer, gate_);
    close();
}

void LockTimerDrawerModel::remove() {
    if (settings_.activeLockMethods() == std::vector<LockMethod>{LockMethod::timer}) {
        confirm.set(Confirm{Confirm::Kind::remove, 0});
        return;
    }
    settings_.removeLockMethod(LockMethod::timer);
    close();
}

void LockTimerDrawerModel::close() {
    if (onClose_) {
        onClose_();
    }
}

QString LockTimerDrawerModel::waitSentence(int index) const {
    return QStringLiteral("You'll have to wait %1 each time you open PlumLoft before you can change settings.")
        .arg(settings_.lockTimerLengthLabel(index));
}

std::optional<LockConfirmContent> LockTimerDrawerModel::confirmation() const {
    if (!*confirm) {
        return std::nullopt;
    }
    const Confirm& current = **confirm;
    switch (current.kind) {
    case Confirm::Kind::lengthen:
        return LockConfirmContent{QStringLiteral("Use this timer?"), waitSentence(current.index), QStringLiteral("Never mind"),
                                  QStringLiteral("Use timer"), LockConfirmContent::Role::primary};
    case Confirm::Kind::arm:
        return LockConfirmContent{QStringLiteral("Use this timer?"), waitSentence(selection()), QStringLiteral("Never mind"),
                                  QStringLiteral("Use timer"), LockConfirmContent::Role::primary};
    case Confirm::Kind::remove:
        break;
    }
    return LockConfirmContent{QStringLiteral("Remove the timer?"),
                              QStringLiteral("Nothing keeps settings locked, so the lock will turn off."),
                              QStringLiteral("Cancel"), QStringLiteral("Yes, remove"), LockConfirmContent::Role::destructive};
}

void LockTimerDrawerModel::confirmConfirmation() {
    if (!*confirm) {
        return;
    }
    const Confirm current = **confirm;
    switch (current.kind) {
    case Confirm::Kind::lengthen:
        settings_.setLockTimerIndex(current.index);
        break;
    case Confirm::Kind::arm:
        settings_.addLockMethod(LockMethod::timer, gate_);
        closesAfterConfirm_ = true;
        break;
    case Confirm::Kind::remove:
        settings_.removeLockMethod(LockMethod::timer);
        closesAfterConfirm_ = true;
        break;
    }
    confirm.set(std::nullopt);
}

void LockTimerDrawerModel::confirmationDismissed() {
    confirm.set(std::nullopt);
    if (closesAfterConfirm_) {
        closesAfterConfirm_ = false;
        close();
    }
}

}  // namespace plumloft
