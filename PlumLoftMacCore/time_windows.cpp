#include "PlumLoftMacCore/time_windows.h"

#include <algorithm>
#include <set>

#include "platform/foundation/calendar.h"

namespace plumloft::TimeWindows {
namespace {

const ScheduleBucket* firstBucket(const std::vector<ScheduleBucket>& buckets, ScheduleKind kind) {
    const auto it =
        std::find_if(buckets.begin(), buckets.end(), [kind](const ScheduleBucket& bucket) { return bucket.kind == kind; });
    return it == buckets.end() ? nullptr : &*it;
}

bool anyContains(const std::vector<ScheduleBucket>& buckets, ScheduleKind kind, Date moment, const Calendar& calendar) {
    const ScheduleBucket* bucket = firstBucket(buckets, kind);
    if (!bucket) {
        return false;
    }
    return std::any_of(bucket->intervals.begin(), bucket->intervals.end(),
                       [&](const ScheduleInterval& interval) { return interval.contains(moment, calendar); });
}

struct PrimaryWindow {
    const ScheduleInterval* interval;
    ScheduleKind kind;
};

std::optional<PrimaryWindow> primaryWindow(const std::vector<ScheduleBucket>& buckets) {
    std::set<ScheduleKind> seen;
    for (const ScheduleBucket& bucket : buckets) {
        if (bucket.kind == ScheduleKind::breakTime) {
            continue;
        }
        // A repeated kind is skipped even when the first bucket of that kind was empty.
        if (!seen.insert(bucket.kind).second) {
            continue;
        }
        if (bucket.intervals.empty()) {
            continue;
        }
        return PrimaryWindow{&bucket.intervals.front(), bucket.kind};
    }
    return std::nullopt;
}

}  // namespace

std::vector<ScheduleInterval> intervals(const std::vector<ScheduleBucket>& buckets, ScheduleKind kind) {
    const ScheduleBucket* bucket = firstBucket(buckets, kind);
    return bucket ? bucket->intervals : std::vector<ScheduleInterval>{};
}

std::vector<ScheduleBucket> defaultBuckets() {
    return {ScheduleBucket{ScheduleKind::limited, {ScheduleInterval::allDay()}}};
}

LegacySchedule legacySchedule(const std::vector<ScheduleBucket>& buckets, const std::vector<bool>& currentDays,
                              int currentStartMinute, int currentEndMinute) {
    const auto primary = primaryWindow(buckets);
    if (!primary) {
        return LegacySchedule{false, std::vector<bool>(7, false), currentStartMinute, currentEndMinute, false};
    }
    const ScheduleInterval& window = *primary->interval;
    const bool strict = primary->kind == ScheduleKind::strict;
    if (window.startMinute == 0 && window.endMinute >= 1440 && window.days == DayFlags::everyDay) {
        return LegacySchedule{true, currentDays, currentStartMinute, currentEndMinute, strict};
    }
    return LegacySchedule{false, window.days.bools(), std::min<int>(window.startMinute, 1439),
                          std::min<int>(window.endMinute, 1439), strict};
}

std::optional<std::vector<ScheduleBucket>> validated(const std::optional<std::vector<ScheduleBucket>>& buckets,
                                                     const LegacySchedule& current) {
    if (!buckets) {
        return std::nullopt;
    }
    if (LegacySchedule::fromBuckets(*buckets, current) != current) {
        return std::nullopt;
    }
    return buckets;
}

bool isActive(const std::vector<ScheduleBucket>& buckets, Date moment, const Calendar& calendar) {
    if (anyContains(buckets, ScheduleKind::breakTime, moment, calendar)) {
        return false;
    }
    return anyContains(buckets, ScheduleKind::limited, moment, calendar) ||
           anyContains(buckets, ScheduleKind::strict, moment, calendar);
}

bool isStrictActive(const std::vector<ScheduleBucket>& buckets, Date moment, const Calendar& calendar) {
    if (anyContains(buckets, ScheduleKind::breakTime, moment, calendar)) {
        return false;
    }
    return anyContains(buckets, ScheduleKind::strict, moment, calendar);
}

bool endsWithin(const std::vector<ScheduleBucket>& buckets, Date moment, const Calendar& calendar, double seconds) {
    return isActive(buckets, moment, calendar) && !isActive(buckets, moment + seconds, calendar);
}

}  // namespace plumloft::TimeWindows
