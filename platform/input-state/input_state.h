#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/input-state/input_counts.h"

namespace plumloft {

// What the session says about the user's presence: time since the last input, input counters, whether the
// screen is locked or the display sleeps, and which processes keep the display awake. Every answer may be
// unknown (no display, no session service): callers decide what unknown means for them. Main thread only;
// each query asks the system afresh, so callers ask only as often as they need.
class InputState {
public:
    virtual ~InputState() = default;

    // Seconds since the last keyboard or pointer input in the session.
    virtual std::optional<double> secondsSinceLastInput() = 0;
    // Cumulative counts of input events since the service started watching.
    virtual std::optional<InputCounts> inputCounts() = 0;
    virtual std::optional<bool> isScreenLocked() = 0;
    virtual std::optional<bool> isDisplayAsleep() = 0;
    // Process ids of the processes that hold a display-sleep (idle) inhibition now, such as a player showing a
    // video. Empty when there are none or when that cannot be known.
    virtual std::vector<qint64> displaySleepAssertionHolders() = 0;
};

}  // namespace plumloft
