#include "shared-core/pause_decision.h"

namespace plumloft {

bool operator==(const PauseDecision& a, const PauseDecision& b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
    case PauseDecision::Kind::continueInApp:
        return a.recordedOpeningAt == b.recordedOpeningAt;
    case PauseDecision::Kind::pauseWithNotification:
        return a.timeLeft == b.timeLeft;
    case PauseDecision::Kind::pauseSilently:
        return true;
    }
    return false;
}

PauseDecision PauseDecision::decide(const PauseDecisionInput& input) {
    const double t = input.now.timeIntervalSince1970();
    // Comparisons with a value that is not a number are false, so such a value never leads into a branch.
    if (input.quickDisableStartTime && *input.quickDisableStartTime > 0 &&
        t - *input.quickDisableStartTime < quickDisableWindow) {
        return pauseSilently();
    }
    if (input.lastPauseTime && input.pauseDisabledBufferTime) {
        const double elapsed = t - *input.lastPauseTime;
        if (*input.pauseDisabledBufferTime > elapsed) {
            if (elapsed <= silentWindow) {
                return pauseSilently();
            }
            if (!input.disableAppSwitching) {
                return pauseWithNotification(*input.lastPauseTime + *input.pauseDisabledBufferTime - t);
            }
        }
        if (!input.scheduleAllowsOpening) {
            return pauseSilently();
        }
    }
    return continueInApp(input.now);
}

}  // namespace plumloft
