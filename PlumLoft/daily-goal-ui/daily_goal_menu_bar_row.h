#pragma once

#include <functional>

#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "viewkit/component.h"

namespace plumloft {

// The daily-goal row of the tray popover: today's dial, the time left or over, the goal and the streak; a click
// anywhere on it runs `onOpen`.
class DailyGoalMenuBarRow : public viewkit::Component {
public:
    explicit DailyGoalMenuBarRow(std::function<void()> onOpen) : onOpen_(std::move(onOpen)) {}
    viewkit::View body() override;

private:
    std::function<void()> onOpen_;
    viewkit::ObservedObject<DailyGoalModel> model_{this, observedDailyGoalModel()};
    viewkit::ObservedObject<DailyGoalSettings> settings_{this, observedDailyGoalSettings()};
    viewkit::State<bool> isHovering_{this, false};
};

}  // namespace plumloft
