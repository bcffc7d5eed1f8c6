#include "shared-core/live_activity_cancel_gate.h"

#include <algorithm>

namespace plumloft::LiveActivityCancelGate {

Decision decide(const Input& input) {
    // Comparisons with a value that is not a number are false: such input posts at once.
    if (input.now - input.lastLACancelTime < recentCancelWindow) {
        double delay = input.unlockStart - input.now - leadTime;
        if (!(delay > 0)) {
            delay = 0;
        }
        delay = std::min(delay, maxDeferral);
        if (delay > 0) {
            return Decision::deferThenRecheck(delay);
        }
    }
    return Decision::postImmediately();
}

}  // namespace plumloft::LiveActivityCancelGate
