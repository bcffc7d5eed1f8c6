#pragma once

#include <functional>

#include "PlumLoft/daily-goal-ui/daily_goal_debug_card_model.h"
#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "viewkit/component.h"

namespace plumloft {

// The daily-goal settings sheet: the goal, the productive lists (in a sheet of their own), work hours and bedtime,
// the notification rows, what is counted, and with the per-user switch "dailyGoal.debug" the developer card. Every
// control writes its setting at once, so both ways out only close the sheet.
class DailyGoalSettingsSheet : public viewkit::Component {
public:
    explicit DailyGoalSettingsSheet(std::function<void()> onClose);
    viewkit::View body() override;

private:
    std::function<void()> onClose_;
    viewkit::ObservedObject<DailyGoalSettings> settings_{this, observedDailyGoalSettings()};
    viewkit::State<bool> showsProductive_{this, false};
};

// The productive picker in a sheet of its own.
class DailyGoalProductiveSheet : public viewkit::Component {
public:
    explicit DailyGoalProductiveSheet(std::function<void()> onClose) : onClose_(std::move(onClose)) {}
    viewkit::View body() override;

private:
    std::function<void()> onClose_;
};

// The developer card: a button per action and the status of the last one.
class DailyGoalDebugCard : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::StateObject<DailyGoalDebugCardModel> model_{this, [] {
                                                             DailyGoalModel& model = DailyGoalModel::shared();
                                                             return std::make_shared<DailyGoalDebugCardModel>(
                                                                 model, DailyGoalSettings::shared(), model.recorder());
                                                         }};
};

}  // namespace plumloft
