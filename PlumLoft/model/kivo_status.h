#pragma once

#include <QString>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/date.h"

namespace plumloft {

class Calendar;

// What a Kivo is doing on this computer; the presence engine works it out, the Kivo screens show its title.
struct KivoMacStatus {
    enum class Case {
        // On, but its schedule does not make it block now; `nextStart` is when blocking starts next, when known.
        outsideSchedule,
        disabled,
        onTemporaryBreak,
        blocking,
        inRangeIdle,
        outOfRange,
        // A recent signal but no distance yet.
        updatingPosition,
        noSignal,
    };

    Case status = Case::noSignal;
    // Only meaningful for outsideSchedule.
    std::optional<Date> nextStart;

    static KivoMacStatus outsideSchedule(std::optional<Date> nextStart) { return {Case::outsideSchedule, nextStart}; }
    static KivoMacStatus of(Case status) { return {status, std::nullopt}; }

    // The status line: "Active 9pm", "On break", "Off", "Apps are blocked", "Apps aren't blocked",
    // "Updating position...", "Can't reach your kivo right now".
    QString title(Date now, const Calendar& calendar) const;
    QString title() const;

    bool operator==(const KivoMacStatus& other) const {
        return status == other.status && (status != Case::outsideSchedule || nextStart == other.nextStart);
    }
};

// "15 seconds", "1 minute", "2 minutes", "1 hour", "3 hours".
QString title(KivoLockTimerOption option);

// The sentence that tells how the Kivo's settings lock is lifted: by its lock type, and for a presence lock by its
// mode and whether Bluetooth is on.
QString kivoSettingsLockMessage(const Kivo& kivo, bool bluetoothEnabled);
// The lock type as analytics names it: "passcode", "timer", else "kivo".
QString kivoLockTypeName(const Kivo& kivo);

}  // namespace plumloft
