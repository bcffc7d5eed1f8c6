#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "shared-core/day_flags.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {

// The coloured runs of one day bar of the week timeline, drawn on a quarter-hour grid.
namespace WindowCoverage {

struct Segment {
    // Fractions of the day: start minute / 1440 and length / 1440.
    double startFraction = 0;
    double widthFraction = 0;
    // `limited` or `strict`; break time is never drawn.
    ScheduleKind kind = ScheduleKind::limited;

    bool operator==(const Segment&) const = default;
};

// The segments of one bar, in order of start. With `day` the bar shows the windows whose days include all of
// it; without, only the windows set for every day. Ends move to the nearest quarter hour; breaks hide what
// lies under them and strict wins over limited. A short window whose ends meet on the grid keeps one quarter
// hour at its rounded start; an empty window draws nothing; a window stored with its start past the end of the
// day covers the day from midnight to its end, or the whole day when its end lies past the day too.
std::vector<Segment> segments(const std::vector<ScheduleBucket>& buckets, std::optional<DayFlags> day = std::nullopt);

}  // namespace WindowCoverage
}  // namespace plumloft

template <>
struct std::hash<plumloft::WindowCoverage::Segment> {
    size_t operator()(const plumloft::WindowCoverage::Segment& segment) const noexcept;
};
