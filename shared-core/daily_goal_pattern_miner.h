#pragma once

#include <optional>
#include <vector>

#include "shared-core/daily_goal_pattern_day.h"

namespace plumloft {

// Whether daily use moved between the last two weeks.
struct DailyGoalTrend {
    enum class Kind { changed, notEnoughHistory, steady };
    Kind kind = Kind::notEnoughHistory;
    // For `changed`: last week's average minus the week before's, rounded.
    int deltaMinutesPerDay = 0;

    static DailyGoalTrend changed(int delta) { return {Kind::changed, delta}; }
    static DailyGoalTrend notEnoughHistory() { return {Kind::notEnoughHistory, 0}; }
    static DailyGoalTrend steady() { return {Kind::steady, 0}; }
    bool operator==(const DailyGoalTrend&) const = default;
};

enum class DailyGoalTrendRun { down, up };

enum class DailyGoalDayPart { morning, afternoon, evening, lateNight };
// 5...11 morning, 12...16 afternoon, 17...21 evening, any other number late night.
DailyGoalDayPart dayPartOfHour(int hour);

// Facts mined from past days for the daily-goal overview and the evening reminder. Pure functions of the
// pattern days they are given (any order); days outside the ranges each rule names are ignored. Averages are
// floating-point means; rounding is to the nearest whole number, halves away from zero.
namespace DailyGoalPatternMiner {

// The past days the miner is meant to be given: 1...28 days ago.
inline constexpr int historyDays = 28;
inline constexpr int minimumEveningDays = 5;
inline constexpr int eveningFirstStartHour = 17;
inline constexpr int eveningLastStartHour = 22;

// Last week (days 1...7) against the week before (8...14); each needs four sealed days.
DailyGoalTrend trend(const std::vector<DailyGoalPatternDay>& days);
// Four weeks in a row each at least 5 minutes a day below (or above) the one before, 30 minutes in all.
std::optional<DailyGoalTrendRun> trendRun(const std::vector<DailyGoalPatternDay>& days);
// The part of the day where the last two weeks' days over the goal exceed the others most.
std::optional<DailyGoalDayPart> riskiestDayPart(const std::vector<DailyGoalPatternDay>& days);
// Weekend average minus weekday average over the last two weeks, when it is 45 minutes or more either way.
std::optional<int> weekendExtraMinutes(const std::vector<DailyGoalPatternDay>& days);
// The clock hour (17...22) from which heavy evening use usually starts.
std::optional<int> eveningRiskStartHour(const std::vector<DailyGoalPatternDay>& days);

}  // namespace DailyGoalPatternMiner
}  // namespace plumloft
