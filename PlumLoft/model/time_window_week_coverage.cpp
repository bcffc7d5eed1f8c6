#include "PlumLoft/model/time_window_week_coverage.h"

#include <algorithm>

namespace plumloft {
namespace {

void mark(std::vector<bool>& minutes, int from, int to) {
    std::fill(minutes.begin() + from, minutes.begin() + to, true);
}

void markInterval(std::vector<bool>& minutes, const ScheduleInterval& interval) {
    int start = interval.startMinute;
    int end = interval.endMinute;
    if (end > 1440) {
        if (start >= 1440) {
            return;
        }
        end = 1440;
    } else if (start >= 1440 || start == end) {
        return;
    }
    for (int day = 0; day < 7; ++day) {
        if (!interval.days.containsIndex(day)) {
            continue;
        }
        const int base = day * 1440;
        if (start < end) {
            mark(minutes, base + start, base + end);
        } else {
            mark(minutes, base + start, base + 1440);
            if (end > 0) {
                const int nextDay = (base + 1440) % kMinutesPerWeek;
                mark(minutes, nextDay, nextDay + end);
            }
        }
    }
}

}  // namespace

std::vector<CoverageLevel> timeWindowsWeekCoverage(const std::vector<ScheduleBucket>& buckets) {
    std::vector<bool> limited(kMinutesPerWeek, false);
    std::vector<bool> strict(kMinutesPerWeek, false);
    std::vector<bool> breaks(kMinutesPerWeek, false);
    for (const ScheduleBucket& bucket : buckets) {
        std::vector<bool>& target = bucket.kind == ScheduleKind::limited  ? limited
                                    : bucket.kind == ScheduleKind::strict ? strict
                                                                          : breaks;
        for (const ScheduleInterval& interval : bucket.intervals) {
            markInterval(target, interval);
        }
    }
    std::vector<CoverageLevel> levels(kMinutesPerWeek, CoverageLevel::none);
    for (int minute = 0; minute < kMinutesPerWeek; ++minute) {
        if (breaks[minute]) {
            continue;
        }
        levels[minute] = strict[minute] ? CoverageLevel::strict : limited[minute] ? CoverageLevel::limited : CoverageLevel::none;
    }
    return levels;
}

bool timeWindowsLoosened(const std::vector<ScheduleBucket>& before, const std::vector<ScheduleBucket>& after) {
    const auto old = timeWindowsWeekCoverage(before);
    const auto edited = timeWindowsWeekCoverage(after);
    for (int minute = 0; minute < kMinutesPerWeek; ++minute) {
        if (edited[minute] < old[minute]) {
            return true;
        }
    }
    return false;
}

}  // namespace plumloft
