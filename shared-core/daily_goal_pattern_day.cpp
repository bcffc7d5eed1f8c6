#include "shared-core/daily_goal_pattern_day.h"

namespace plumloft {

DailyGoalPatternDay::DailyGoalPatternDay(int daysAgo, bool isWeekend, int weekday, std::optional<int> sealedMinutes,
                                         std::optional<int> goalMinutes, std::optional<std::vector<int>> hourlyMinutes)
    : daysAgo(daysAgo),
      isWeekend(isWeekend),
      weekday(weekday >= 1 && weekday <= 7 ? weekday : 0),
      sealedMinutes(sealedMinutes),
      goalMinutes(goalMinutes) {
    if (hourlyMinutes && hourlyMinutes->size() == 24) {
        this->hourlyMinutes = std::move(hourlyMinutes);
    }
}

}  // namespace plumloft
