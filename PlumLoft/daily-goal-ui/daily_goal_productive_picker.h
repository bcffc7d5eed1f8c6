#pragma once

#include <optional>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker_model.h"
#include "viewkit/component.h"

namespace plumloft {

// The applications and websites whose time does not count toward the goal: a grid of application tiles with an
// "Add app" tile that opens the application chooser the groups use (offered only where there is one), chips of
// websites and a field that adds one. Every change is written to the settings at once.
class DailyGoalProductivePicker : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::View appTile(const DailyGoalProductivePickerModel::AppTile& tile);
    viewkit::View addAppTile();
    viewkit::View siteChip(const DailyGoalProductivePickerModel::SiteChip& chip);

    viewkit::ObservedObject<DailyGoalSettings> settings_{this, observedDailyGoalSettings()};
    viewkit::StateObject<DailyGoalProductivePickerModel> model_{this, [] {
                                                                    return std::make_shared<DailyGoalProductivePickerModel>(
                                                                        DailyGoalSettings::shared(), *DailyGoalApps::shared(),
                                                                        nullptr);
                                                                }};
};

}  // namespace plumloft
