#pragma once

#include "platform/foundation/published.h"

namespace plumloft {

// How the relaunch helper's registration stands, for the settings pages and the bug report. Only the
// relaunch-helper registration changes it.
class RelaunchStatus final : public ObservableObject {
public:
    enum class State {
        // Relaunch after a force quit is off, or the helper was removed.
        disabled,
        // Registration and start of the helper are under way.
        starting,
        // The helper is registered and was started.
        enabled,
        // The system waits for the user to allow the helper.
        requiresApproval,
        // Registration or the check after the start failed.
        failed,
        // Unregistering the helper failed.
        removalFailed,
    };

    // The process-wide instance, created on first use.
    static RelaunchStatus& shared();

    Published<State> state{this, State::disabled};
};

}  // namespace plumloft
