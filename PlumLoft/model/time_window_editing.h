#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "shared-core/day_flags.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {

// What the time-window card, editor and week timeline do with a group's windows. Unlike the activity queries,
// which read only the first bucket of a kind, these read every bucket of a kind in list order. All pure; the
// editor stores the resulting list through the group store.

// --- Queries ---

// The intervals of every bucket of `kind`, in bucket order.
std::vector<ScheduleInterval> timeWindowIntervals(ScheduleKind kind, const std::vector<ScheduleBucket>& buckets);
bool timeWindowsHaveAnyInterval(const std::vector<ScheduleBucket>& buckets);
// Some limited window runs all day every day (the editor then offers no further limit windows).
bool timeWindowsAlwaysOn(const std::vector<ScheduleBucket>& buckets);
// No strict or break window, and at least one limited window, every one of them all day every day.
bool timeWindowsHaveNoStrictOrBreak(const std::vector<ScheduleBucket>& buckets);
// Another interval of `kind` (by id) with the same span (or both all day) and the same days.
std::optional<ScheduleInterval> timeWindowsDuplicateInterval(const ScheduleInterval& interval, ScheduleKind kind,
                                                             const std::vector<ScheduleBucket>& buckets);

// --- Texts ---

// "All day", else "9 AM – 5 PM" in the current locale's clock.
QString timeWindowsAllDayText(const ScheduleInterval& interval);
// "Every day", else "M, T, W" Sunday first; empty for no day.
QString timeWindowDaysText(DayFlags days);
// "Limit active 9 AM – 5 PM, M, T, W, Th, F." and likewise "Fully blocked " and "No limits ".
QString timeWindowSummaryText(const QString& timeText, const QString& daysText, ScheduleKind kind);

// --- Changes (each returns the new list) ---

// Into the first bucket of `kind`, or a new bucket of that kind at the end.
std::vector<ScheduleBucket> timeWindowsAddInterval(const ScheduleInterval& interval, ScheduleKind kind,
                                                   std::vector<ScheduleBucket> buckets);
// The first interval of `kind` with the interval's id is replaced; unchanged when there is none.
std::vector<ScheduleBucket> timeWindowsReplaceInterval(const ScheduleInterval& interval, ScheduleKind kind,
                                                       std::vector<ScheduleBucket> buckets);
// Every interval of `kind` with `id` goes, then every bucket of `kind` left without intervals.
std::vector<ScheduleBucket> timeWindowsRemoveInterval(const QString& id, ScheduleKind kind, std::vector<ScheduleBucket> buckets);
// Stable ids for windows made from a legacy schedule: "migrated-<kind>-<bucket>-<interval>".
std::vector<ScheduleBucket> migrateLegacyScheduleIds(std::vector<ScheduleBucket> buckets);

}  // namespace plumloft
