#pragma once

#include <vector>

#include "shared-core/schedule_bucket.h"

namespace plumloft {

// A group's older way of saying when it applies: always, or one daily span on some weekdays, optionally
// strict. Callers fill it from the group's legacy fields (start and end as hour * 60 + minute).
struct LegacySchedule {
    bool alwaysActive = false;
    // Sunday first; seven entries in practice, but compared with their length.
    std::vector<bool> daysActive;
    int startMinute = 0;
    int endMinute = 0;
    bool strictBlocked = false;

    // The legacy fields that `buckets` derive to: the primary window decides them, and the days and times of
    // `current` are kept where the windows do not replace them.
    static LegacySchedule fromBuckets(const std::vector<ScheduleBucket>& buckets, const LegacySchedule& current);

    // The schedule as time windows: exactly one bucket (strict or limited) holding exactly one window, with
    // the days cut or padded to seven and the minutes clamped into the day.
    std::vector<ScheduleBucket> buckets() const;

    bool operator==(const LegacySchedule&) const = default;
};

}  // namespace plumloft
