#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// One paired Kivo, as the settings lock and the screens that name a Kivo read it: its identity, its mode and
// its own settings lock. Stored by the presence engine under "macKivos_v1".
struct Kivo {
    // The hardware identifier its advertisements carry.
    QString id;
    QString name;
    // "outside" blocks while the computer is away; anything else behaves as "inside".
    QString modeRaw;
    // The Kivo's own settings lock is on.
    std::optional<bool> lockSettings;
    // How that lock opens: "kivo" (by presence, also when absent or unknown), "passcode" or "timer".
    std::optional<QString> lockTypeRaw;

    bool operator==(const Kivo&) const = default;
};

// The sentence that tells how the Kivo's settings lock is lifted: by its lock type, and for a presence lock by its
// mode and whether Bluetooth is on.
QString kivoSettingsLockMessage(const Kivo& kivo, bool bluetoothEnabled);
// The lock type as analytics names it: "passcode", "timer", else "kivo".
QString kivoLockTypeName(const Kivo& kivo);

}  // namespace plumloft
