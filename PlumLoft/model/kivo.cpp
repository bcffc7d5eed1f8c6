#include "PlumLoft/model/kivo.h"

namespace plumloft {

QString kivoSettingsLockMessage(const Kivo& kivo, bool bluetoothEnabled) {
    if (kivo.lockTypeRaw == QStringLiteral("passcode")) {
        return QStringLiteral("Settings are locked. Enter your passcode to unlock.");
    }
    if (kivo.lockTypeRaw == QStringLiteral("timer")) {
        return QStringLiteral("Settings are locked until the countdown timer ends.");
    }
    const bool outside = kivo.modeRaw == QLatin1String("outside");
    if (bluetoothEnabled) {
        return outside ? QStringLiteral("Settings are locked. Move inside the kivo to unlock.")
                       : QStringLiteral("Settings are locked. Move outside the kivo to unlock.");
    }
    return outside ? QStringLiteral("Settings are locked. Enable Bluetooth and move inside the kivo to unlock.")
                   : QStringLiteral("Settings are locked. Enable Bluetooth and move outside the kivo to unlock.");
}

QString kivoLockTypeName(const Kivo& kivo) {
    if (kivo.lockTypeRaw == QStringLiteral("passcode") || kivo.lockTypeRaw == QStringLiteral("timer")) {
        return *kivo.lockTypeRaw;
    }
    return QStringLiteral("kivo");
}

}  // namespace plumloft
