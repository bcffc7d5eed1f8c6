#pragma once

#include "platform/power/power_monitor.h"

namespace plumloft::testing {

class FakePowerMonitor final : public PowerMonitor {
public:
    std::optional<QString> providingPowerSource() const override {
        ++sourceQuestions;
        return source;
    }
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
    // How often the power source was asked for: on a real system each time is a question to another program.
    mutable int sourceQuestions = 0;
};

}  // namespace plumloft::testing
