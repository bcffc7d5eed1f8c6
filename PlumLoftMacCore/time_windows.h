#pragma once

#include <optional>
#include <vector>

#include "PlumLoftMacCore/legacy_schedule.h"
#include "platform/foundation/date.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {

class Calendar;

// The questions asked of a group's time windows. Every query reads only the first bucket of a kind; later
// buckets of the same kind are ignored. A group's windows count only while its stored legacy fields equal
// what the windows derive to (`validated`); otherwise callers fall back to the legacy schedule.
namespace TimeWindows {

// The intervals of the first bucket of `kind`, or none when no bucket has that kind.
std::vector<ScheduleInterval> intervals(const std::vector<ScheduleBucket>& buckets, ScheduleKind kind);

// The windows of a new group: one limited bucket holding one all-day window.
std::vector<ScheduleBucket> defaultBuckets();

// The legacy fields derived from the windows. Only the primary window (the first interval of the first
// non-break bucket whose kind was not seen before and that has intervals) reaches them; the current days and
// times are kept when there is no primary window or when it covers the whole week.
LegacySchedule legacySchedule(const std::vector<ScheduleBucket>& buckets, const std::vector<bool>& currentDays,
                              int currentStartMinute, int currentEndMinute);

// The windows unchanged when their derived legacy fields equal `current`, else absent; absent stays absent.
std::optional<std::vector<ScheduleBucket>> validated(const std::optional<std::vector<ScheduleBucket>>& buckets,
                                                     const LegacySchedule& current);

// A break window switches the group off; otherwise a limited or strict window makes it active.
bool isActive(const std::vector<ScheduleBucket>& buckets, Date moment, const Calendar& calendar);
// A strict window is on and no break window is.
bool isStrictActive(const std::vector<ScheduleBucket>& buckets, Date moment, const Calendar& calendar);
// Active at `moment` and no longer active `seconds` later.
bool endsWithin(const std::vector<ScheduleBucket>& buckets, Date moment, const Calendar& calendar, double seconds);

}  // namespace TimeWindows
}  // namespace plumloft
