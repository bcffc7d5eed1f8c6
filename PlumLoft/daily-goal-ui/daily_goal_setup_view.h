#pragma once

#include <functional>
#include <memory>

#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "PlumLoft/daily-goal-ui/daily_goal_setup_flow.h"
#include "viewkit/component.h"

namespace plumloft {

// The first-run set-up: the goal, productive apps and websites, bedtime, work or study hours and a closing summary
// with the notification rows, one step at a time under a progress bar. `onFinished` runs on "Done".
class DailyGoalSetupView : public viewkit::Component {
public:
    explicit DailyGoalSetupView(std::function<void()> onFinished);
    viewkit::View body() override;

private:
    viewkit::View header();
    viewkit::View stepBody();
    viewkit::View goalStep();
    viewkit::View bedtimeStep();
    viewkit::View workStep();
    viewkit::View doneStep();
    viewkit::View optionRow(const DailyGoalSetupFlow::OptionRow& row, std::function<void()> action) const;

    // Read by the flow when "Done" is pressed, so that a newer owner's action runs.
    std::shared_ptr<std::function<void()>> onFinished_;
    viewkit::ObservedObject<DailyGoalSettings> settings_{this, observedDailyGoalSettings()};
    viewkit::Retained<std::shared_ptr<std::function<void()>>> finish_{std::make_shared<std::function<void()>>()};
    viewkit::StateObject<DailyGoalSetupFlow> flow_{this, [finish = *finish_] {
                                                       return std::make_shared<DailyGoalSetupFlow>(
                                                           DailyGoalSettings::shared(), DailyGoalModel::shared(), [finish] {
                                                               if (*finish) {
                                                                   (*finish)();
                                                               }
                                                           });
                                                   }};
};

}  // namespace plumloft
