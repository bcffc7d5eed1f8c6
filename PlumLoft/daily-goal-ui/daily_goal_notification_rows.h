#pragma once

#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "viewkit/component.h"

namespace plumloft {

// The card of the goal warning, the morning report and the time left in the menu bar; each row writes its setting
// the moment it changes, and a change made elsewhere shows at once.
class DailyGoalNotificationRows : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::ObservedObject<DailyGoalSettings> settings_{this, observedDailyGoalSettings()};
};

}  // namespace plumloft
