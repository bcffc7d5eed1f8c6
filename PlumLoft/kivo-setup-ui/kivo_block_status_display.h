#pragma once

#include <QString>
#include <optional>

#include "PlumLoft/kivo-kit-ui/kivo_chip_display.h"
#include "PlumLoft/model/kivo_status.h"
#include "viewkit/style.h"

namespace plumloft {

class Calendar;
struct Kivo;

// What the presence engine knows of one Kivo on this computer now.
struct KivoPresenceFacts {
    KivoMacStatus status;
    bool bluetoothEnabled = true;
    BluetoothAuthorization authorization = BluetoothAuthorization::allowedAlways;
    bool isUpdatingPosition = false;
    bool isInRange = false;
    // None without a fresh sample.
    std::optional<double> distance;
    // Within the boundary of an away-mode Kivo; meaningful only with a distance.
    bool withinBoundary = false;
    // When the engine last took a sample of the Kivo; none before the first.
    std::optional<Date> lastSample;
};

// Whether this computer's apps are blocked by a Kivo now, would be once its schedule starts, or are not, and where
// the computer stands.
struct KivoBlockStatusDisplay {
    QString title;
    viewkit::Color color;
    bool isBlocking = false;
    QString positionText;
    // The block window, shown in place of the position while the Kivo will block later.
    std::optional<QString> scheduleText;
    bool isMoving = false;

    static KivoBlockStatusDisplay make(const Kivo& kivo, const KivoPresenceFacts& facts, Date now, const Calendar& calendar);
    // The first block window as "9pm – 7am", none without one or for an all-day window.
    static std::optional<QString> scheduleWindowText(const Kivo& kivo);

    bool operator==(const KivoBlockStatusDisplay&) const = default;
};

}  // namespace plumloft
