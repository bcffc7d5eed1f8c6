// Whether a group applies, blocks strictly, or stops applying within the minute.

#include <cstdio>

#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoftMacCore/time_windows.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

bool dayIsSet(const std::vector<bool>& days, int index) {
    // A shorter list cannot speak for the missing days: they count as off.
    return index >= 0 && index < static_cast<int>(days.size()) && days[static_cast<size_t>(index)];
}

// The stored time of day on the calendar day of `now`: a skipped time becomes the next existing one, a
// repeated time its first occurrence.
std::optional<Date> todaysTime(const SpecificTime& time, Date now, const Calendar& calendar) {
    const SpecificTime normalized = normalizedTimeOfDay(time.hour, time.minute);
    return calendar.dateBySettingTime(static_cast<int>(normalized.hour), static_cast<int>(normalized.minute), 0, now);
}

}  // namespace

bool RizovOdurivInstance::isActiveNow() const {
    return isActive(Clock::current().now(), Calendar::current());
}

bool RizovOdurivInstance::isActive(Date now, const Calendar& calendar) const {
    if (isDisabled) {
        return false;
    }
    if (const auto windows = validTimeWindows()) {
        return TimeWindows::isActive(*windows, now, calendar);
    }
    if (alwaysActive) {
        return true;
    }
    // Two seconds of look-ahead, so a check just before the start already counts the group as on.
    const Date t = now + 2.0;
    const int today = calendar.weekday(now) - 1;
    const auto start = todaysTime(schedule.startTime, now, calendar);
    const auto end = todaysTime(schedule.endTime, now, calendar);
    if (!start || !end) {
        // A calendar without these times today cannot place the span; the group is treated as off.
        return false;
    }
    if (*start <= *end) {
        return dayIsSet(schedule.daysActive, today) && *start < t && t < *end;
    }
    // Overnight: the evening belongs to today, the morning to the day the span began.
    const auto lastSecond = calendar.dateBySettingTime(23, 59, 59, now);
    const auto midnight = calendar.dateBySettingTime(0, 0, 0, now);
    const bool evening = dayIsSet(schedule.daysActive, today) && lastSecond && *start < t && t < *lastSecond;
    const bool morning = dayIsSet(schedule.daysActive, (today + 6) % 7) && midnight && *midnight < t && t < *end;
    return evening || morning;
}

bool RizovOdurivInstance::isStrictBlockedNow() const {
    return isStrictBlocked(Clock::current().now(), Calendar::current());
}

bool RizovOdurivInstance::isStrictBlocked(Date now, const Calendar& calendar) const {
    if (const auto windows = validTimeWindows()) {
        return TimeWindows::isStrictActive(*windows, now, calendar);
    }
    return strictBlockedEnabled;
}

bool RizovOdurivInstance::endsWithinNextMinute() const {
    return endsWithinNextMinute(Clock::current().now(), Calendar::current());
}

bool RizovOdurivInstance::endsWithinNextMinute(Date now, const Calendar& calendar) const {
    if (const auto windows = validTimeWindows()) {
        return TimeWindows::endsWithin(*windows, now, calendar, 60.0);
    }
    if (alwaysActive || !dayIsSet(schedule.daysActive, calendar.weekday(now) - 1)) {
        return false;
    }
    const auto end = todaysTime(schedule.endTime, now, calendar);
    if (!end) {
        std::printf("Error: Could not determine todayEnd time.\n");
        return false;
    }
    const double left = *end - now;
    return left > 0 && left < 60;
}

}  // namespace plumloft
