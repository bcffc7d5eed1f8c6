#pragma once

#include <memory>

#include "PlumLoft/daily-goal-ui/daily_goal_page_model.h"
#include "viewkit/component.h"

namespace plumloft {

// The daily-goal page: the set-up until the goal is set up, then the overview or one day's breakdown, the
// settings sheet, and the sheet that picks the group an item is blocked in. `model` decides what shows and runs
// the block; the page draws it.
class DailyGoalPage : public viewkit::Component {
public:
    explicit DailyGoalPage(std::shared_ptr<DailyGoalPageModel> model);
    viewkit::View body() override;

private:
    viewkit::View blockChoiceSheet();

    viewkit::ObservedObject<DailyGoalPageModel> model_;
};

}  // namespace plumloft
