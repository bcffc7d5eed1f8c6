#pragma once

#include "platform/power/power_monitor.h"

namespace plumloft::testing {

class FakePowerMonitor final : public PowerMonitor {
public:
    std::optional<QString> providingPowerSource() const override { return source; }
    bool hasBattery() const override { return battery; }

    void sleep() {
        if (onWillSleep) {
            onWillSleep();
        }
    }
    void wake() {
        if (onDidWake) {
            onDidWake();
        }
    }
    void changeSource(std::optional<QString> newSource) {
        source = std::move(newSource);
        if (onPowerSourceChanged) {
            onPowerSourceChanged();
        }
    }

    std::optional<QString> source = QString::fromLatin1(kACPower);
    bool battery = false;
};

}  // namespace plumloft::testing
