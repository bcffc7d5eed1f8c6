#pragma once

#include <memory>

#include "platform/power/power_monitor.h"

namespace plumloft {

// The power source from UPower ("OnBattery", and whether the display device is a present battery) and sleep
// and wake from logind's PrepareForSleep, on the system bus. Without those services nothing is known and
// nothing is sent.
class DBusPowerMonitor final : public PowerMonitor {
public:
    DBusPowerMonitor();
    ~DBusPowerMonitor() override;

    // Starts hearing sleep, wake and power-source changes from the system bus. Not done on construction, so
    // that a program can build its monitor before its first window and reach the bus after it.
    void listen();

    std::optional<QString> providingPowerSource() const override;
    bool hasBattery() const override;

private:
    class Listener;
    std::unique_ptr<Listener> listener_;
};

}  // namespace plumloft
