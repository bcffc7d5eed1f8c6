#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace plumloft {

// The computer's power source and its sleep and wake. Callbacks arrive on the main thread; an owner sets them
// before it relies on them. Without the system's information the answers are "unknown" and nothing is sent.
class PowerMonitor {
public:
    // The texts `providingPowerSource` gives.
    static constexpr char kACPower[] = "AC Power";
    static constexpr char kBatteryPower[] = "Battery Power";

    virtual ~PowerMonitor() = default;

    // The kind of source powering the computer now, or none when the system does not say.
    virtual std::optional<QString> providingPowerSource() const = 0;
    // The computer has a battery (it can be carried about).
    virtual bool hasBattery() const = 0;

    std::function<void()> onWillSleep;
    std::function<void()> onDidWake;
    std::function<void()> onPowerSourceChanged;
};

}  // namespace plumloft
