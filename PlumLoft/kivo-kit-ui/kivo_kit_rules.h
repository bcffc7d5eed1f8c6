#pragma once

// Small rules the Kivo screens share: the lock configuration a screen takes when it opens, where the passcode
// entry starts, the length of a break, the zone summary, the Bluetooth warning's way out and the owner's first
// name.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "PlumLoft/kivo-kit-ui/kivo_bluetooth_issue.h"
#include "PlumLoft/kivo-kit-ui/kivo_chip_display.h"
#include "PlumLoft/model/kivo.h"

namespace plumloft {

class Defaults;

// A Kivo's settings-lock configuration. A screen keeps the one it took when it opened and compares it with a fresh
// one before acting, to notice a lock that arrived meanwhile (from another device, say).
struct KivoLockSetup {
    bool isEnabled = false;
    // Absent only without a Kivo; any unknown stored kind reads as a presence lock.
    std::optional<KivoLockType> type;
    std::optional<QString> passcode;
    std::optional<qint64> timerSeconds;

    static KivoLockSetup of(const std::optional<Kivo>& kivo);
    bool operator==(const KivoLockSetup&) const = default;
};

// The passcode entry: set a passcode (replacing an existing one or not) or unlock with one.
enum class KivoPasscodeStep { current, newPasscode, confirm, unlock };
struct KivoPasscodeMode {
    enum class Kind { set, unlock };
    Kind kind = Kind::set;
    // For `set`, the passcode in force (may be absent); for `unlock`, the one to check.
    std::optional<QString> passcode;
};
KivoPasscodeStep kivoPasscodeStartStep(const KivoPasscodeMode& mode);

// The two break choices and their lengths: one hour exactly, or until the next midnight measured when the choice
// is made.
enum class KivoBreakChoice { oneHour, untilTomorrow };
TimeInterval kivoBreakSeconds(KivoBreakChoice choice, Date now, const Calendar& calendar);

// "Nook", "Room", "Large Room", "Building".
QString displayName(RangePreset preset);
// "Block zone" for a Kivo that blocks in its range, "Scroll zone" for one that blocks away from it.
QString zoneTitle(KivoMacMode mode);
// "Block zone • Room", or "Scroll zone • …" for an away-mode Kivo: the mode and the preset nearest the radius.
QString zoneSummaryText(const Kivo& kivo);

// What the Bluetooth warning's button does about why a Kivo cannot be heard.
KivoBluetoothIssue kivoBluetoothIssue(BluetoothAuthorization authorization);
struct KivoBluetoothWarningAction {
    enum class Kind { requestAccess, openPrivacySettings, openBluetoothSettings };
    Kind kind = Kind::requestAccess;
    // The button's title; empty when the card words it.
    QString buttonTitle;
};
KivoBluetoothWarningAction kivoBluetoothWarningAction(KivoBluetoothIssue issue);
// Opens `text` with `open` when it is a valid address; nothing otherwise.
void openURLString(const QString& text, const std::function<void(const QUrl&)>& open);

// The signed-in person's first name from "socialUserName": its first piece between U+0020 spaces; none without one.
std::optional<QString> ownerFirstName(const Defaults& defaults);
std::optional<QString> ownerFirstName();

}  // namespace plumloft
