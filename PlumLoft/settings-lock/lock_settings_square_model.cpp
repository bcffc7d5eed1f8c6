#include "PlumLoft/settings-lock/lock_settings_square_model.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"

namespace plumloft {

LockSettingsSheetState& LockSettingsSheetState::shared() {
    static LockSettingsSheetState state;
    return state;
}

LockSettingsSquareModel::LockSettingsSquareModel(RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                                 LockSettingsSheetState& sheet, NotificationCenter& center)
    : settings_(settings), gate_(gate), sheet_(sheet) {
    reengaged_ =
        center.addObserver(QString::fromLatin1(kLocksReengagedNotification), [this](const Notification&) { sheet_.close(); });
}

QStringList LockSettingsSquareModel::activeMethodNames(const RizovOdurivGlobalSettings& settings) {
    QStringList names;
    for (const LockMethod method : settings.activeLockMethods()) {
        names << (method == LockMethod::passcode ? QStringLiteral("Passcode") : QStringLiteral("Timer"));
    }
    return names;
}

QString LockSettingsSquareModel::statusText() const {
    const QStringList names = activeMethodNames(settings_);
    return names.isEmpty() ? QStringLiteral("Off") : names.join(QStringLiteral(" + "));
}

bool LockSettingsSquareModel::isLockOn() const {
    return !settings_.activeLockMethods().empty();
}

void LockSettingsSquareModel::tap() {
    LockSettingsSheetState* sheet = &sheet_;
    gate_.requestAccess([sheet] { sheet->isOpen.set(true); });
}

void LockSettingsSquareModel::disappeared() {
    sheet_.close();
}

}  // namespace plumloft
