#pragma once

#include <optional>
#include <vector>

namespace plumloft {

// One past day as the daily-goal insights see it. Built by the daily-goal model from the day's sealed verdict or
// its day log; the insights read nothing else.
struct DailyGoalPatternDay {
    // An hourly list is kept only with exactly 24 values and a weekday only in 1...7 (0 means none), so the
    // insights never index past a day or misread a weekday.
    DailyGoalPatternDay(int daysAgo, bool isWeekend, int weekday, std::optional<int> sealedMinutes,
                        std::optional<int> goalMinutes, std::optional<std::vector<int>> hourlyMinutes);

    // 1 is yesterday.
    int daysAgo = 0;
    bool isWeekend = false;
    // 1 = Sunday ... 7 = Saturday, or 0.
    int weekday = 0;
    // Minutes counted against the goal that day.
    std::optional<int> sealedMinutes;
    // The day's goal; present only when the day was sealed.
    std::optional<int> goalMinutes;
    // Minutes of use per clock hour 0...23.
    std::optional<std::vector<int>> hourlyMinutes;

    bool operator==(const DailyGoalPatternDay&) const = default;
};

}  // namespace plumloft
