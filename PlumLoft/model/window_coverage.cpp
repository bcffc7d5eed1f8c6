#include "PlumLoft/model/window_coverage.h"

#include <QHash>
#include <algorithm>
#include <array>

#include "PlumLoft/model/time_window_editing.h"

namespace plumloft::WindowCoverage {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr int kGrid = 15;

int roundedToGrid(int minute) {
    return kGrid * ((minute + 7) / kGrid);
}

struct Cell {
    bool taken = false;
    std::optional<ScheduleKind> shown;
};

void fill(std::array<Cell, kMinutesPerDay>& cells, int from, int to, ScheduleKind kind) {
    for (int minute = std::max(0, from); minute < std::min(to, kMinutesPerDay); ++minute) {
        Cell& cell = cells[static_cast<size_t>(minute)];
        if (!cell.taken) {
            cell.taken = true;
            if (kind != ScheduleKind::breakTime) {
                cell.shown = kind;
            }
        }
    }
}

// Which parts of an interval a bar shows: the part that starts on the bar's day, and the after-midnight part of
// an overnight window, which belongs to the day after the one it starts on.
struct Parts {
    bool own = false;
    bool carriedOver = false;
};

// The days before the given ones (Sunday comes after Saturday).
DayFlags daysBefore(DayFlags days) {
    const unsigned raw = days.rawValue() & 0x7Fu;
    return DayFlags(static_cast<uint8_t>((raw >> 1) | ((raw & 1u) << 6)));
}

void fillInterval(std::array<Cell, kMinutesPerDay>& cells, const ScheduleInterval& interval, ScheduleKind kind, Parts parts) {
    const int t = roundedToGrid(interval.startMinute);
    const int u = std::min(t, kMinutesPerDay);
    const int o = roundedToGrid(interval.endMinute);
    // Midnight is both ends of the bar: a short window around it rounds to a start of 24:00 and an end of 0:00.
    const bool endsMeetAtMidnight = u == kMinutesPerDay && o == 0;
    if (o <= kMinutesPerDay && u > o && !endsMeetAtMidnight) {
        if (parts.own) {
            fill(cells, u, kMinutesPerDay, kind);
        }
        if (parts.carriedOver) {
            fill(cells, 0, o, kind);
        }
        return;
    }
    if (!parts.own) {
        return;
    }
    if (o <= kMinutesPerDay && u < o) {
        fill(cells, u, o, kind);
    } else if (o > kMinutesPerDay && t <= kMinutesPerDay - 1) {
        fill(cells, u, kMinutesPerDay, kind);
    } else if (interval.startMinute == interval.endMinute) {
        // An empty window is never on.
    } else if (interval.startMinute >= kMinutesPerDay) {
        // A start past the end of the day: from midnight up to an end within the day, or all day when the end lies
        // past the day too.
        fill(cells, 0, std::min(o, kMinutesPerDay), kind);
    } else if (interval.startMinute < interval.endMinute || endsMeetAtMidnight) {
        // A short window whose ends round together: one grid step at its start, not the whole day.
        const int from = std::min(u, kMinutesPerDay - kGrid);
        fill(cells, from, from + kGrid, kind);
    } else {
        // An overnight window whose ends round together covers all but a few minutes of the day.
        fill(cells, 0, kMinutesPerDay, kind);
    }
}

}  // namespace

std::vector<Segment> segments(const std::vector<ScheduleBucket>& buckets, std::optional<DayFlags> day) {
    std::array<Cell, kMinutesPerDay> cells{};
    for (const ScheduleKind kind : {ScheduleKind::breakTime, ScheduleKind::strict, ScheduleKind::limited}) {
        for (const ScheduleInterval& interval : timeWindowIntervals(kind, buckets)) {
            const Parts parts = day ? Parts{interval.days.contains(*day), interval.days.contains(daysBefore(*day))}
                                    : Parts{interval.days == DayFlags::everyDay, interval.days == DayFlags::everyDay};
            fillInterval(cells, interval, kind, parts);
        }
    }
    std::vector<Segment> result;
    int minute = 0;
    while (minute < kMinutesPerDay) {
        const auto kind = cells[static_cast<size_t>(minute)].shown;
        int end = minute + 1;
        while (end < kMinutesPerDay && cells[static_cast<size_t>(end)].shown == kind) {
            ++end;
        }
        if (kind) {
            result.push_back(Segment{minute / double(kMinutesPerDay), (end - minute) / double(kMinutesPerDay), *kind});
        }
        minute = end;
    }
    return result;
}

}  // namespace plumloft::WindowCoverage

size_t std::hash<plumloft::WindowCoverage::Segment>::operator()(const plumloft::WindowCoverage::Segment& segment) const noexcept {
    // 0.0 and -0.0 are equal segments, so they must hash alike.
    const auto fraction = [](double value) { return qHash(value == 0.0 ? 0.0 : value); };
    size_t seed = fraction(segment.startFraction);
    seed ^= fraction(segment.widthFraction) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= qHash(plumloft::rawValue(segment.kind)) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
