#pragma once

#include <QtGlobal>

namespace plumloft {

// What a daily-goal dial shows of a day: the share of the goal still left (1 with nothing used, 0 once the goal
// is reached) and how far the day ran past the goal, as a share of the goal capped at 1 (a day at twice its goal
// or more shows a full over-goal ring). Both are 0 for a goal of 0 or less, and both are 0 exactly at the goal.
struct DailyGoalDialFractions {
    double left = 0;
    double over = 0;

    // The track takes the warning colour only behind an over-goal arc.
    bool warnsOnTrack(bool bare) const { return over > 0 && !bare; }
    bool operator==(const DailyGoalDialFractions&) const = default;
};

DailyGoalDialFractions dailyGoalDialFractions(qint64 usedMinutes, qint64 goalMinutes);

}  // namespace plumloft
