#pragma once

// The two drawers of the lock settings sheet: the timer's length, choosing the timer and removing it; setting or
// changing the passcode, choosing it, removing it and allowing "Forgot passcode?". Both take the settings and the
// gate from the environment and change the lock only through the settings' lock-method operations.
//
//   Make<LockTimerDrawer>(onClose).environmentObject(settings).environmentObject(gate)

#include <functional>

#include "PlumLoft/settings-lock/lock_passcode_drawer_model.h"
#include "PlumLoft/settings-lock/lock_timer_drawer_model.h"
#include "viewkit/component.h"

namespace plumloft {

class LockTimerDrawer final : public viewkit::Component {
public:
    explicit LockTimerDrawer(std::function<void()> onClose);
    viewkit::View body() override;

    LockTimerDrawerModel& model() const { return *model_; }

private:
    std::function<void()> onClose_;
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
    viewkit::StateObject<LockTimerDrawerModel> model_;
};

class LockPasscodeDrawer final : public viewkit::Component {
public:
    explicit LockPasscodeDrawer(std::function<void()> onClose);
    viewkit::View body() override;

    LockPasscodeDrawerModel& model() const { return *model_; }

private:
    std::function<void()> onClose_;
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
    viewkit::StateObject<LockPasscodeDrawerModel> model_;
};

}  // namespace plumloft
