#include "shared-core/unlock_window_bounds.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace plumloft::UnlockWindowBounds {
namespace {

constexpr int kMinutesPerDay = 1440;

using Row = std::bitset<kMinutesPerDay>;

void occupy(Row& row, int from, int to) {
    for (int minute = std::max(from, 0); minute < std::min(to, kMinutesPerDay); ++minute) {
        row.set(minute);
    }
}

UnlockWindowProposal make(int start, DayFlags days, UnlockWindowSource source) {
    return UnlockWindowProposal{static_cast<uint16_t>(start), static_cast<uint16_t>(start + lengthMinutes), days, source};
}

}  // namespace

UnlockWindowProposal propose(const std::vector<ScheduleInterval>& avoiding, DayFlags days) {
    if (days.isEmpty() || avoiding.empty()) {
        return make(preferredStartMinute, days, UnlockWindowSource::standard);
    }
    // One row per weekday, Sunday first; an overnight window's morning lands on the next row.
    std::array<Row, 7> rows;
    for (const ScheduleInterval& window : avoiding) {
        for (int day = 0; day < 7; ++day) {
            if (!window.days.containsIndex(day)) {
                continue;
            }
            if (window.startMinute < window.endMinute) {
                occupy(rows[day], window.startMinute, window.endMinute);
            } else if (window.endMinute < window.startMinute) {
                occupy(rows[day], window.startMinute, kMinutesPerDay);
                occupy(rows[(day + 1) % 7], 0, window.endMinute);
            }
        }
    }
    Row taken;
    for (int day = 0; day < 7; ++day) {
        if (days.containsIndex(day)) {
            taken |= rows[day];
        }
    }
    const auto isFree = [&taken](int start) {
        for (int minute = start; minute < start + lengthMinutes; ++minute) {
            if (taken.test(minute)) {
                return false;
            }
        }
        return true;
    };
    if (isFree(preferredStartMinute)) {
        return make(preferredStartMinute, days, UnlockWindowSource::inherited);
    }
    for (int start = searchStartMinute; start + lengthMinutes <= latestEndMinute; start += stepMinutes) {
        if (isFree(start)) {
            return make(start, days, UnlockWindowSource::inherited);
        }
    }
    for (int start = earliestStartMinute; start < searchStartMinute; start += stepMinutes) {
        if (isFree(start)) {
            return make(start, days, UnlockWindowSource::inherited);
        }
    }
    return make(preferredStartMinute, days, UnlockWindowSource::standard);
}

}  // namespace plumloft::UnlockWindowBounds
