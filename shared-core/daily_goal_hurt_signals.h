#pragma once

#include <QString>
#include <array>
#include <optional>
#include <set>
#include <vector>

#include "shared-core/daily_goal_hurt_windows.h"
#include "shared-core/daily_goal_pattern_day.h"

namespace plumloft {

// Where screen time hurts: the four areas the insight knows, in their display order.
enum class DailyGoalHurtArea { inBed, duringWork, evenings, littleMoments };
inline constexpr std::array<DailyGoalHurtArea, 4> kDailyGoalHurtAreaCanonicalOrder = {
    DailyGoalHurtArea::inBed, DailyGoalHurtArea::duringWork, DailyGoalHurtArea::evenings, DailyGoalHurtArea::littleMoments};
// "inBed", "duringWork", "evenings", "littleMoments".
QString rawValue(DailyGoalHurtArea area);
std::optional<DailyGoalHurtArea> dailyGoalHurtAreaFromRawValue(const QString& text);

// Ordered by severity: `off` (not tracked) < `unmeasured` (too little data) < clear < light < notable < heavy.
enum class DailyGoalHurtLevel { off, unmeasured, clear, light, notable, heavy };

struct DailyGoalHurtSignal {
    DailyGoalHurtArea area = DailyGoalHurtArea::inBed;
    // Days with hourly data in the window (nights for in bed, work days only for during work).
    int measuredDays = 0;
    // Measured days on which the area's rule was met.
    int affectedDays = 0;
    int averageMinutes = 0;
    // The area's mean share of the day's minutes, 0...1.
    double shareOfDay = 0;
    // Average hours with use a day; little moments only.
    int spreadHours = 0;
    DailyGoalHurtLevel level = DailyGoalHurtLevel::off;
    // The user named this area.
    bool isNamed = false;
    // The user named other areas; this one is offered anyway.
    bool isVolunteered = false;
    // Change of `averageMinutes` against the week before, only when it is large.
    std::optional<int> weekOverWeekDeltaMinutes;

    // A volunteered area is never shown as heavy.
    DailyGoalHurtLevel shownLevel() const;
    bool isConcern() const { return level == DailyGoalHurtLevel::notable || level == DailyGoalHurtLevel::heavy; }
    bool isUnmeasured() const { return level == DailyGoalHurtLevel::unmeasured; }
    bool isOff() const { return level == DailyGoalHurtLevel::off; }

    bool operator==(const DailyGoalHurtSignal&) const = default;
};

// The "where it hurts" computation: pure functions of pattern days, today's hourly minutes and the windows.
// Averages of minutes are truncating integer means; shares are floating point.
namespace DailyGoalHurtSignals {

inline constexpr int windowDays = 7;
inline constexpr int minimumMeasuredDays = 3;
inline constexpr char insightKey[] = "whereItHurts";
// 18:00 to 22:59.
const std::vector<int>& eveningHours();

// One signal per area, most severe shown level first; at equal shown level named areas come first, then the
// canonical order. Each carries its week-over-week change when that is large. `days` should hold days 1...14.
std::vector<DailyGoalHurtSignal> signals(const std::set<DailyGoalHurtArea>& named, const std::set<DailyGoalHurtArea>& alsoNamed,
                                         const std::vector<DailyGoalPatternDay>& days,
                                         const std::optional<std::vector<int>>& todayHourly, const DailyGoalHurtWindows& windows);

// One area's signal over the days fromDaysAgo...toDaysAgo. `todayHourly` is the morning after day 1 for in bed.
DailyGoalHurtSignal areaSignal(DailyGoalHurtArea area, const std::vector<DailyGoalPatternDay>& days, int fromDaysAgo,
                               int toDaysAgo, const std::optional<std::vector<int>>& todayHourly,
                               const DailyGoalHurtWindows& windows, bool isNamed, bool isVolunteered);

}  // namespace DailyGoalHurtSignals
}  // namespace plumloft
