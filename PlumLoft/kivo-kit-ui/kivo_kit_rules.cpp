#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"

#include "platform/foundation/calendar.h"
#include "platform/foundation/defaults.h"

namespace plumloft {

KivoLockSetup KivoLockSetup::of(const std::optional<Kivo>& kivo) {
    if (!kivo) {
        return {};
    }
    KivoLockType type = KivoLockType::kivo;
    if (kivo->lockTypeRaw == QStringLiteral("passcode")) {
        type = KivoLockType::passcode;
    } else if (kivo->lockTypeRaw == QStringLiteral("timer")) {
        type = KivoLockType::timer;
    }
    return {kivo->lockSettings.value_or(false), type, kivo->lockPasscode, kivo->lockTimerSeconds};
}

KivoPasscodeStep kivoPasscodeStartStep(const KivoPasscodeMode& mode) {
    if (mode.kind == KivoPasscodeMode::Kind::unlock) {
        return KivoPasscodeStep::unlock;
    }
    return mode.passcode ? KivoPasscodeStep::current : KivoPasscodeStep::newPasscode;
}

TimeInterval kivoBreakSeconds(KivoBreakChoice choice, Date now, const Calendar& calendar) {
    return choice == KivoBreakChoice::oneHour ? 3600.0 : secondsUntilTomorrow(now, calendar);
}

QString displayName(RangePreset preset) {
    switch (preset) {
    case RangePreset::table:
        return QStringLiteral("Nook");
    case RangePreset::room:
        return QStringLiteral("Room");
    case RangePreset::roomLarge:
        return QStringLiteral("Large Room");
    case RangePreset::building:
        return QStringLiteral("Building");
    }
    return {};
}

QString zoneTitle(KivoMacMode mode) {
    return mode == KivoMacMode::outside ? QStringLiteral("Scroll zone") : QStringLiteral("Block zone");
}

QString zoneSummaryText(const Kivo& kivo) {
    return zoneTitle(kivo.isOutsideMode() ? KivoMacMode::outside : KivoMacMode::inside) + QStringLiteral(" \u2022 ") +
           displayName(nearestRangePreset(kivo.radiusMeters));
}

KivoBluetoothIssue kivoBluetoothIssue(BluetoothAuthorization authorization) {
    switch (authorization) {
    case BluetoothAuthorization::notDetermined:
        return KivoBluetoothIssue::notAsked;
    case BluetoothAuthorization::restricted:
    case BluetoothAuthorization::denied:
        return KivoBluetoothIssue::denied;
    case BluetoothAuthorization::allowedAlways:
        break;
    }
    // With access granted the radio being off is the one reason left.
    return KivoBluetoothIssue::off;
}

KivoBluetoothWarningAction kivoBluetoothWarningAction(KivoBluetoothIssue issue) {
    switch (issue) {
    case KivoBluetoothIssue::notAsked:
        return {KivoBluetoothWarningAction::Kind::requestAccess, {}};
    case KivoBluetoothIssue::denied:
        return {KivoBluetoothWarningAction::Kind::openPrivacySettings, QStringLiteral("Open Privacy settings")};
    case KivoBluetoothIssue::off:
        break;
    }
    return {KivoBluetoothWarningAction::Kind::openBluetoothSettings, QStringLiteral("Open Bluetooth settings")};
}

void openURLString(const QString& text, const std::function<void(const QUrl&)>& open) {
    const QUrl address(text, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty()) {
        return;
    }
    open(address);
}

std::optional<QString> ownerFirstName(const Defaults& defaults) {
    const std::optional<QString> fullName = defaults.stringForKey(QStringLiteral("socialUserName"));
    if (!fullName) {
        return std::nullopt;
    }
    const QStringList pieces = fullName->split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) {
        return std::nullopt;
    }
    return pieces.first();
}

std::optional<QString> ownerFirstName() {
    return ownerFirstName(sharedDefaults());
}

}  // namespace plumloft
