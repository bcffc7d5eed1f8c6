// The dated side of ScheduleInterval: occurrences on real days, their union and the next changes.
#include <QTimeZone>
#include <algorithm>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {
namespace {

constexpr TimeInterval kSecondsPerMinute = 60;

// Calendar weekday (1 = Sunday) of a local date.
int weekdayOf(const QDate& day) {
    return day.dayOfWeek() % 7 + 1;
}

// The wall-clock time `hour`:`minute` on `day`: the calendar resolves a skipped time to the next existing time
// and a repeated one to its first occurrence.
std::optional<Date> wallTime(const Calendar& calendar, const QDate& day, int hour, int minute) {
    return calendar.date(day.year(), day.month(), day.day(), hour, minute, 0);
}

Date addMinutes(Date start, int minutes) {
    return start + minutes * kSecondsPerMinute;
}

}  // namespace

Date ScheduleInterval::startDate() const {
    return startDate(Clock::current().now(), Calendar::current());
}

Date ScheduleInterval::endDate() const {
    return endDate(Clock::current().now(), Calendar::current());
}

void ScheduleInterval::setStartDate(Date date) {
    setStartDate(date, Calendar::current());
}

void ScheduleInterval::setEndDate(Date date) {
    setEndDate(date, Calendar::current());
}

namespace {

// The minute's wall-clock time today, so that 22:00 reads 22:00 on the days the clocks change.
Date wallTimeToday(Date now, const Calendar& calendar, int minute) {
    const Date dayStart = calendar.startOfDay(now);
    if (minute >= 1440) {
        return addMinutes(calendar.dateByAddingDays(1, dayStart), minute - 1440);
    }
    return wallTime(calendar, calendar.localDate(now), minute / 60, minute % 60).value_or(addMinutes(dayStart, minute));
}

}  // namespace

Date ScheduleInterval::startDate(Date now, const Calendar& calendar) const {
    return wallTimeToday(now, calendar, startMinute);
}

Date ScheduleInterval::endDate(Date now, const Calendar& calendar) const {
    return wallTimeToday(now, calendar, endMinute);
}

void ScheduleInterval::setStartDate(Date date, const Calendar& calendar) {
    startMinute = static_cast<uint16_t>(calendar.minuteOfDay(date));
}

void ScheduleInterval::setEndDate(Date date, const Calendar& calendar) {
    endMinute = static_cast<uint16_t>(calendar.minuteOfDay(date));
}

std::optional<DateRange> ScheduleInterval::dateRange(Date day, const Calendar& calendar) const {
    const QDate local = calendar.localDate(day);
    if (!days.contains(weekdayOf(local))) {
        return std::nullopt;
    }
    const Date dayStart = calendar.startOfDay(local);
    const Date start = addMinutes(dayStart, startMinute);
    const Date end =
        isOvernight() ? addMinutes(calendar.startOfDay(local.addDays(1)), endMinute) : addMinutes(dayStart, endMinute);
    return DateRange{start, end};
}

std::vector<DateRange> ScheduleInterval::occurrences(Date from, Date to, const Calendar& calendar) const {
    std::vector<DateRange> result;
    const QDate lastDay = calendar.localDate(to);
    // From the day before (its overnight part may reach into `from`) through the day of `to`, every day.
    for (QDate day = calendar.localDate(from).addDays(-1); day <= lastDay; day = day.addDays(1)) {
        const auto range = dateRange(calendar.startOfDay(day), calendar);
        if (!range) {
            continue;
        }
        const DateRange clipped{std::max(range->start, from), std::min(range->end, to)};
        if (clipped.end > clipped.start) {
            result.push_back(clipped);
        }
    }
    return result;
}

std::optional<Date> ScheduleInterval::occurrenceEnd(Date moment, const Calendar& calendar) const {
    const QDate today = calendar.localDate(moment);
    if (endMinute >= 1440) {
        return calendar.dateByAddingDays(1, calendar.startOfDay(today));
    }
    const int hour = endMinute / 60;
    const int minute = endMinute % 60;
    if (isOvernight() && calendar.minuteOfDay(moment) >= endMinute) {
        // The evening part: the occurrence ends tomorrow morning.
        return wallTime(calendar, today.addDays(1), hour, minute);
    }
    return wallTime(calendar, today, hour, minute);
}

std::optional<Date> ScheduleInterval::nextStart(Date moment, const Calendar& calendar) const {
    if (days.intersection(DayFlags::everyDay).isEmpty() || startMinute == endMinute) {
        return std::nullopt;
    }
    const QDate today = calendar.localDate(moment);
    for (int k = 0; k <= 7; ++k) {
        const QDate day = today.addDays(k);
        if (!days.contains(weekdayOf(day))) {
            continue;
        }
        const auto start = wallTime(calendar, day, startMinute / 60, startMinute % 60);
        if (start && *start > moment) {
            return start;
        }
    }
    return std::nullopt;
}

std::vector<DateRange> ScheduleInterval::mergedRanges(const std::vector<ScheduleInterval>& intervals, Date from, Date to,
                                                      const Calendar& calendar) {
    std::vector<DateRange> ranges;
    for (const ScheduleInterval& interval : intervals) {
        const auto occurrences = interval.occurrences(from, to, calendar);
        ranges.insert(ranges.end(), occurrences.begin(), occurrences.end());
    }
    std::stable_sort(ranges.begin(), ranges.end(), [](const DateRange& a, const DateRange& b) { return a.start < b.start; });
    std::vector<DateRange> merged;
    for (const DateRange& range : ranges) {
        if (!merged.empty() && range.start <= merged.back().end) {
            merged.back().end = std::max(merged.back().end, range.end);
        } else {
            merged.push_back(range);
        }
    }
    return merged;
}

qint64 ScheduleInterval::coveredMinutes(const std::vector<ScheduleInterval>& intervals, Date from, Date to,
                                        const Calendar& calendar) {
    TimeInterval seconds = 0;
    for (const DateRange& range : mergedRanges(intervals, from, to, calendar)) {
        seconds += range.duration();
    }
    return static_cast<qint64>(seconds / kSecondsPerMinute);
}

std::vector<DateRange> ScheduleInterval::subtractRanges(std::vector<DateRange> ranges, const std::vector<DateRange>& removing) {
    for (const DateRange& removed : removing) {
        std::vector<DateRange> next;
        next.reserve(ranges.size() + 1);
        for (const DateRange& range : ranges) {
            if (removed.end <= range.start || removed.start >= range.end) {
                next.push_back(range);
                continue;
            }
            if (range.start < removed.start) {
                next.push_back({range.start, removed.start});
            }
            if (range.end > removed.end) {
                next.push_back({removed.end, range.end});
            }
        }
        ranges = std::move(next);
    }
    return ranges;
}

bool ScheduleInterval::containsAny(const std::vector<ScheduleInterval>& intervals, Date moment, const Calendar& calendar) {
    return std::any_of(intervals.begin(), intervals.end(),
                       [&](const ScheduleInterval& interval) { return interval.contains(moment, calendar); });
}

std::optional<ActiveWindowEnd> ScheduleInterval::latestEndingActive(const std::vector<ScheduleInterval>& intervals, Date moment,
                                                                    const Calendar& calendar) {
    std::optional<ActiveWindowEnd> best;
    for (const ScheduleInterval& interval : intervals) {
        if (!interval.contains(moment, calendar)) {
            continue;
        }
        const auto end = interval.occurrenceEnd(moment, calendar);
        if (end && (!best || *end > best->end)) {
            best = ActiveWindowEnd{interval, *end};
        }
    }
    return best;
}

std::optional<NextWindowStart> ScheduleInterval::earliestNextStart(const std::vector<ScheduleInterval>& intervals, Date moment,
                                                                   const Calendar& calendar) {
    std::optional<NextWindowStart> best;
    for (const ScheduleInterval& interval : intervals) {
        const auto start = interval.nextStart(moment, calendar);
        if (start && (!best || *start < best->start)) {
            best = NextWindowStart{*start, interval};
        }
    }
    return best;
}

}  // namespace plumloft
