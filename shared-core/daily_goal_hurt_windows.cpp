#include "shared-core/daily_goal_hurt_windows.h"

#include <algorithm>

namespace plumloft {
namespace {

int clampedHour(int hour) {
    return std::clamp(hour, 0, 23);
}

std::vector<int> without(std::vector<int> hours, const std::vector<int>& removed) {
    std::erase_if(hours, [&](int hour) { return std::find(removed.begin(), removed.end(), hour) != removed.end(); });
    return hours;
}

}  // namespace

DailyGoalHurtWindows::DailyGoalHurtWindows(int workStartHour, int workEndHour, DayFlags workDays, int bedtimeHour,
                                           bool workTrackingEnabled)
    : workStartHour(clampedHour(workStartHour)),
      workEndHour(clampedHour(workEndHour)),
      workDays(workDays),
      bedtimeHour(clampedHour(bedtimeHour)),
      workTrackingEnabled(workTrackingEnabled) {}

std::vector<int> DailyGoalHurtWindows::workHours() const {
    std::vector<int> hours;
    if (workStartHour < workEndHour) {
        for (int hour = workStartHour; hour < workEndHour; ++hour) {
            hours.push_back(hour);
        }
        return hours;
    }
    for (int hour = workStartHour; hour <= 23; ++hour) {
        hours.push_back(hour);
    }
    for (int hour = 0; hour < workEndHour; ++hour) {
        hours.push_back(hour);
    }
    return hours;
}

bool DailyGoalHurtWindows::isWorkDay(int weekday, bool isWeekend) const {
    if (!workTrackingEnabled || workDays.isEmpty()) {
        return false;
    }
    if (weekday == 0) {
        return !isWeekend;
    }
    return workDays.contains(weekday);
}

std::vector<int> DailyGoalHurtWindows::bedtimeEveningHours() const {
    std::vector<int> hours;
    if (bedtimeHour >= 18) {
        for (int hour = bedtimeHour; hour <= 23; ++hour) {
            hours.push_back(hour);
        }
    }
    return hours;
}

std::pair<std::vector<int>, std::vector<int>> DailyGoalHurtWindows::inBedHours(int weekday, bool isWeekend) const {
    std::vector<int> evening = bedtimeEveningHours();
    std::vector<int> morning;
    for (int hour = bedtimeHour < inBedEndHour ? bedtimeHour : 0; hour < inBedEndHour; ++hour) {
        morning.push_back(hour);
    }
    if (isWorkDay(weekday, isWeekend)) {
        const std::vector<int> work = workHours();
        evening = without(std::move(evening), work);
        morning = without(std::move(morning), work);
    }
    return {evening, morning};
}

uint32_t DailyGoalHurtWindows::inBedHourMask(int weekday, bool isWeekend) const {
    const auto [evening, morning] = inBedHours(weekday, isWeekend);
    uint32_t mask = 0;
    for (int hour : evening) {
        mask |= 1u << hour;
    }
    for (int hour : morning) {
        mask |= 1u << hour;
    }
    return mask;
}

}  // namespace plumloft
