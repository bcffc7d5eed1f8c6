#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"

namespace plumloft {

// The process's daily-goal model and settings as the screens observe them: pointers that own nothing, since both
// outlive every window.
inline std::shared_ptr<DailyGoalModel> observedDailyGoalModel() {
    return std::shared_ptr<DailyGoalModel>(std::shared_ptr<void>(), &DailyGoalModel::shared());
}
// The model's notifier, which says whether notifications can be shown; null before a model is installed.
inline std::shared_ptr<DailyGoalNotifier> observedDailyGoalNotifier() {
    return DailyGoalModel::hasShared()
               ? std::shared_ptr<DailyGoalNotifier>(std::shared_ptr<void>(), &DailyGoalModel::shared().notifier())
               : nullptr;
}
inline std::shared_ptr<DailyGoalSettings> observedDailyGoalSettings() {
    return std::shared_ptr<DailyGoalSettings>(std::shared_ptr<void>(), &DailyGoalSettings::shared());
}

// The engine's groups as they stand when a screen is drawn.
using DailyGoalGroupsSource = std::function<std::vector<RizovOdurivInstance>()>;

}  // namespace plumloft
