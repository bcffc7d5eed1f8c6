#pragma once

#include <optional>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker_model.h"
#include "viewkit/component.h"

namespace plumloft {

// The applications and websites whose time does not count toward the goal: a grid of application tiles with an
// "Add app" tile that opens a chooser of installed applications, chips of websites and a field that adds one.
// Every change is written to the settings at once.
class DailyGoalProductivePicker : public viewkit::Component {
public:
    viewkit::View body() override;

    // The desktop entry chosen in the application chooser, as an application identifier.
    static std::optional<QString> bundleIdForChosenEntry(const QString& path);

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
    viewkit::State<bool> choosingApp_{this, false};
};

}  // namespace plumloft
