#pragma once

#include <memory>

#include "platform/input-state/input_state.h"
#include "platform/input-state/input_state_logind.h"
#include "platform/input-state/input_state_x11.h"

namespace plumloft {

// The input state of a Linux desktop: idle time, counters and display power from the X11 display, the lock
// and the idle inhibitors from logind. Under Wayland or without a display the X11 answers are unknown; without
// logind the lock and the holders are.
class LinuxInputState final : public InputState {
public:
    LinuxInputState();
    LinuxInputState(std::unique_ptr<X11InputMonitor> display, std::unique_ptr<LogindSessionState> session);

    std::optional<double> secondsSinceLastInput() override;
    std::optional<InputCounts> inputCounts() override;
    std::optional<bool> isScreenLocked() override;
    std::optional<bool> isDisplayAsleep() override;
    std::vector<qint64> displaySleepAssertionHolders() override;

private:
    std::unique_ptr<X11InputMonitor> display_;
    std::unique_ptr<LogindSessionState> session_;
};

}  // namespace plumloft
