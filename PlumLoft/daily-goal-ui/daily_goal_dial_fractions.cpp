#include "PlumLoft/daily-goal-ui/daily_goal_dial_fractions.h"

#include <algorithm>

namespace plumloft {

DailyGoalDialFractions dailyGoalDialFractions(qint64 usedMinutes, qint64 goalMinutes) {
    if (goalMinutes <= 0) {
        return {};
    }
    const double goal = static_cast<double>(goalMinutes);
    DailyGoalDialFractions fractions;
    fractions.left = std::clamp(static_cast<double>(goalMinutes - usedMinutes) / goal, 0.0, 1.0);
    if (usedMinutes > goalMinutes) {
        fractions.over = std::min(1.0, static_cast<double>(usedMinutes - goalMinutes) / goal);
    }
    return fractions;
}

}  // namespace plumloft
