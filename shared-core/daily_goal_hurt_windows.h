#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "shared-core/day_flags.h"

namespace plumloft {

// The user's work and bedtime hours as the "where it hurts" insight reads them.
struct DailyGoalHurtWindows {
    // The in-bed window ends at 05:00.
    static constexpr int inBedEndHour = 5;

    // Each hour is brought into 0...23 (below gives 0, above gives 23).
    DailyGoalHurtWindows(int workStartHour, int workEndHour, DayFlags workDays, int bedtimeHour, bool workTrackingEnabled);

    int workStartHour = 9;
    int workEndHour = 17;
    DayFlags workDays = DayFlags::weekdays;
    int bedtimeHour = 23;
    bool workTrackingEnabled = true;

    // Start to end − 1; past midnight when the end is not after the start; equal ends give all 24 hours.
    std::vector<int> workHours() const;
    // `weekday` 1...7 (Sunday first) or 0 when unknown, in which case the weekend flag decides.
    bool isWorkDay(int weekday, bool isWeekend) const;
    // Bedtime to 23 when the bedtime is 18:00 or later; none otherwise.
    std::vector<int> bedtimeEveningHours() const;
    // (evening part, morning part) of the night that begins on such a day; on a work day the work hours are left
    // out of both.
    std::pair<std::vector<int>, std::vector<int>> inBedHours(int weekday, bool isWeekend) const;
    // The same hours as bits (bit h for clock hour h).
    uint32_t inBedHourMask(int weekday, bool isWeekend) const;

    bool operator==(const DailyGoalHurtWindows&) const = default;
};

}  // namespace plumloft
