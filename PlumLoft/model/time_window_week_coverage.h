#pragma once

#include <cstdint>
#include <vector>

#include "shared-core/schedule_bucket.h"

namespace plumloft {

// How strongly time windows cover each minute of a week, to tell whether an edit of a group's windows
// loosens it.
enum class CoverageLevel : uint8_t {
    none = 0,
    limited = 1,
    strict = 2,
};

inline constexpr int kMinutesPerWeek = 7 * 1440;

// One level per minute, minute 0 being Sunday 00:00. A break lifts every limit under it; strict beats limited.
// Every bucket counts, not only the first of a kind. A window over midnight runs into the next day (Saturday
// into Sunday of the same week); an empty window (start equal to end) covers nothing.
std::vector<CoverageLevel> timeWindowsWeekCoverage(const std::vector<ScheduleBucket>& buckets);

// True when some minute is covered less by `after` than by `before`.
bool timeWindowsLoosened(const std::vector<ScheduleBucket>& before, const std::vector<ScheduleBucket>& after);

}  // namespace plumloft
