#include "PlumLoft/model/time_window_editing.h"

#include <algorithm>

#include "PlumLoftMacCore/time_window_text.h"

namespace plumloft {
namespace {

bool isAllDayEveryDay(const ScheduleInterval& interval) {
    return interval.isAllDay() && interval.days == DayFlags::everyDay;
}

bool hasIntervalOfKind(const std::vector<ScheduleBucket>& buckets, ScheduleKind kind) {
    return !timeWindowIntervals(kind, buckets).empty();
}

}  // namespace

std::vector<ScheduleInterval> timeWindowIntervals(ScheduleKind kind, const std::vector<ScheduleBucket>& buckets) {
    std::vector<ScheduleInterval> intervals;
    for (const ScheduleBucket& bucket : buckets) {
        if (bucket.kind == kind) {
            intervals.insert(intervals.end(), bucket.intervals.begin(), bucket.intervals.end());
        }
    }
    return intervals;
}

bool timeWindowsHaveAnyInterval(const std::vector<ScheduleBucket>& buckets) {
    return std::any_of(buckets.begin(), buckets.end(), [](const ScheduleBucket& bucket) { return !bucket.intervals.empty(); });
}

bool timeWindowsAlwaysOn(const std::vector<ScheduleBucket>& buckets) {
    const auto limited = timeWindowIntervals(ScheduleKind::limited, buckets);
    return std::any_of(limited.begin(), limited.end(), isAllDayEveryDay);
}

bool timeWindowsHaveNoStrictOrBreak(const std::vector<ScheduleBucket>& buckets) {
    if (hasIntervalOfKind(buckets, ScheduleKind::strict) || hasIntervalOfKind(buckets, ScheduleKind::breakTime)) {
        return false;
    }
    const auto limited = timeWindowIntervals(ScheduleKind::limited, buckets);
    return !limited.empty() && std::all_of(limited.begin(), limited.end(), isAllDayEveryDay);
}

std::optional<ScheduleInterval> timeWindowsDuplicateInterval(const ScheduleInterval& interval, ScheduleKind kind,
                                                             const std::vector<ScheduleBucket>& buckets) {
    for (const ScheduleInterval& other : timeWindowIntervals(kind, buckets)) {
        const bool sameSpan = (other.startMinute == interval.startMinute && other.endMinute == interval.endMinute) ||
                              (other.isAllDay() && interval.isAllDay());
        if (other.id != interval.id && sameSpan && other.days == interval.days) {
            return other;
        }
    }
    return std::nullopt;
}

QString timeWindowsAllDayText(const ScheduleInterval& interval) {
    return TimeWindowText::timeText(interval);
}

QString timeWindowDaysText(DayFlags days) {
    return TimeWindowText::daysText(days);
}

QString timeWindowSummaryText(const QString& timeText, const QString& daysText, ScheduleKind kind) {
    QString prefix;
    switch (kind) {
    case ScheduleKind::limited:
        prefix = QStringLiteral("Limit active ");
        break;
    case ScheduleKind::strict:
        prefix = QStringLiteral("Fully blocked ");
        break;
    case ScheduleKind::breakTime:
        prefix = QStringLiteral("No limits ");
        break;
    }
    return prefix + timeText + QStringLiteral(", ") + daysText + QLatin1Char('.');
}

std::vector<ScheduleBucket> timeWindowsAddInterval(const ScheduleInterval& interval, ScheduleKind kind,
                                                   std::vector<ScheduleBucket> buckets) {
    const auto it = std::find_if(buckets.begin(), buckets.end(), [kind](const ScheduleBucket& b) { return b.kind == kind; });
    if (it != buckets.end()) {
        it->intervals.push_back(interval);
    } else {
        buckets.push_back(ScheduleBucket{kind, {interval}});
    }
    return buckets;
}

std::vector<ScheduleBucket> timeWindowsReplaceInterval(const ScheduleInterval& interval, ScheduleKind kind,
                                                       std::vector<ScheduleBucket> buckets) {
    for (ScheduleBucket& bucket : buckets) {
        if (bucket.kind != kind) {
            continue;
        }
        for (ScheduleInterval& existing : bucket.intervals) {
            if (existing.id == interval.id) {
                existing = interval;
                return buckets;
            }
        }
    }
    return buckets;
}

std::vector<ScheduleBucket> timeWindowsRemoveInterval(const QString& id, ScheduleKind kind, std::vector<ScheduleBucket> buckets) {
    for (ScheduleBucket& bucket : buckets) {
        if (bucket.kind == kind) {
            std::erase_if(bucket.intervals, [&](const ScheduleInterval& interval) { return interval.id == id; });
        }
    }
    std::erase_if(buckets, [kind](const ScheduleBucket& bucket) { return bucket.kind == kind && bucket.intervals.empty(); });
    return buckets;
}

std::vector<ScheduleBucket> migrateLegacyScheduleIds(std::vector<ScheduleBucket> buckets) {
    for (size_t i = 0; i < buckets.size(); ++i) {
        for (size_t j = 0; j < buckets[i].intervals.size(); ++j) {
            buckets[i].intervals[j].id = QStringLiteral("migrated-%1-%2-%3").arg(rawValue(buckets[i].kind)).arg(i).arg(j);
        }
    }
    return buckets;
}

}  // namespace plumloft
