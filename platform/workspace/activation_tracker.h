#pragma once

#include <optional>

#include "platform/foundation/date.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

// Turns changes of the active window into application activations. A switch between windows of one
// application is not an activation. Window managers leave no window active for a moment while a window
// closes or hides; such a gap shorter than `kGap` does not count as another application in front, so the
// same application getting a window back is not announced again. A longer gap (the user clicked the desktop)
// does count.
class ActivationTracker {
public:
    static constexpr TimeInterval kGap = 0.5;

    // `application` absent: no window is active. Returns true when `application` was just activated.
    bool noteActive(const std::optional<RunningApplication>& application, Date now);
    // The application in front was hidden on purpose: once it has left the front, its next activation is a new
    // one, however soon. Reports that it is still in front may arrive after the hide; they change nothing.
    void forgetFront();

private:
    std::optional<RunningApplication> last_;
    std::optional<Date> noneSince_;
    bool frontHidden_ = false;
};

}  // namespace plumloft
