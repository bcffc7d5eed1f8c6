#pragma once

#include <functional>

#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "PlumLoft/daily-goal-ui/daily_goal_rows.h"
#include "viewkit/component.h"

namespace plumloft {

// The daily goal's default screen: the streak and the goal, today and yesterday against the goal, the week as
// small dials, the recent average and its trend, the most used items of the week and a card for each area of the
// day where screen time tends to hurt. Follows the model live; keeps no state.
class DailyGoalOverview : public viewkit::Component {
public:
    DailyGoalOverview(std::function<void(int)> onOpenDay, std::function<void()> onOpenSettings, DailyGoalBlockAction onBlock,
                      DailyGoalGroupsSource groups);
    viewkit::View body() override;

private:
    std::function<void(int)> onOpenDay_;
    std::function<void()> onOpenSettings_;
    DailyGoalBlockAction onBlock_;
    DailyGoalGroupsSource groups_;
    viewkit::ObservedObject<DailyGoalModel> model_{this, observedDailyGoalModel()};
    viewkit::ObservedObject<DailyGoalSettings> settings_{this, observedDailyGoalSettings()};
};

}  // namespace plumloft
