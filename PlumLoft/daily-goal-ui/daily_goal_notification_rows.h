#pragma once

#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "viewkit/component.h"

namespace plumloft {

// The card of the goal warning, the morning report and the time left in the menu bar; each row writes its setting
// the moment it changes, and a change made elsewhere shows at once. While the desktop cannot show notifications
// the two notification rows are off limits and a line under the card says why.
class DailyGoalNotificationRows : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::ObservedObject<DailyGoalSettings> settings_{this, observedDailyGoalSettings()};
    viewkit::ObservedObject<DailyGoalNotifier> notifier_{this, observedDailyGoalNotifier()};
};

}  // namespace plumloft
