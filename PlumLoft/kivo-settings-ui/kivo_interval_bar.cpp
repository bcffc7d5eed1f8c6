#include "PlumLoft/kivo-settings-ui/kivo_interval_bar.h"

#include <algorithm>
#include <optional>

#include "shared-core/schedule_interval.h"

namespace plumloft {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr uint8_t kEveryDay = 127;

// To the nearest quarter hour: 7 minutes past rounds down, 8 up. Stored minutes past the end of the day are kept
// on the track.
int roundToQuarter(int minute) {
    return std::min((minute + 7) - ((minute + 7) % 15), kMinutesPerDay);
}

using Slots = std::array<std::optional<KivoIntervalBarSegment::Fill>, kMinutesPerDay>;

void fillRange(Slots& slots, int from, int to, KivoIntervalBarSegment::Fill fill) {
    for (int minute = from; minute < to; ++minute) {
        if (!slots[minute]) {
            slots[minute] = fill;
        }
    }
}

void fillWindow(Slots& slots, const ScheduleInterval& window, KivoIntervalBarSegment::Fill fill) {
    const int start = roundToQuarter(window.startMinute);
    const int end = roundToQuarter(window.endMinute);
    if (start == end) {
        // A window shorter than the rounding still means the whole day; only an empty one draws nothing.
        if (window.startMinute != window.endMinute) {
            fillRange(slots, 0, kMinutesPerDay, fill);
        }
    } else if (start < end) {
        fillRange(slots, start, end, fill);
    } else {
        fillRange(slots, start, kMinutesPerDay, fill);
        fillRange(slots, 0, end, fill);
    }
}

template <typename DaysMatch>
std::vector<KivoIntervalBarSegment> segmentsOf(const std::vector<ScheduleInterval>& blocks,
                                               const std::vector<ScheduleInterval>& breaks, DaysMatch daysMatch) {
    Slots slots{};
    for (const ScheduleInterval& window : breaks) {
        if (daysMatch(window.days.rawValue())) {
            fillWindow(slots, window, KivoIntervalBarSegment::Fill::breakGap);
        }
    }
    for (const ScheduleInterval& window : blocks) {
        if (daysMatch(window.days.rawValue())) {
            fillWindow(slots, window, KivoIntervalBarSegment::Fill::block);
        }
    }
    std::vector<KivoIntervalBarSegment> segments;
    int minute = 0;
    while (minute < kMinutesPerDay) {
        if (!slots[minute]) {
            ++minute;
            continue;
        }
        const int runStart = minute;
        const auto fill = *slots[minute];
        while (minute < kMinutesPerDay && slots[minute] == fill) {
            ++minute;
        }
        segments.push_back({double(runStart) / kMinutesPerDay, double(minute - runStart) / kMinutesPerDay, fill});
    }
    return segments;
}

}  // namespace

std::vector<KivoIntervalBarRow> intervalBarRows(const std::vector<ScheduleInterval>& blocks,
                                                const std::vector<ScheduleInterval>& breaks,
                                                const std::array<QString, 7>& daySymbols) {
    const auto everyDay = [](const ScheduleInterval& window) { return window.days.rawValue() == kEveryDay; };
    if (std::all_of(blocks.begin(), blocks.end(), everyDay) && std::all_of(breaks.begin(), breaks.end(), everyDay)) {
        return {{QStringLiteral("Daily"), segmentsOf(blocks, breaks, [](uint8_t days) { return days == kEveryDay; })}};
    }
    std::vector<KivoIntervalBarRow> rows;
    for (int day = 0; day < 7; ++day) {
        const auto lists = [day](const ScheduleInterval& window) { return window.days.containsIndex(day); };
        if (std::none_of(blocks.begin(), blocks.end(), lists) && std::none_of(breaks.begin(), breaks.end(), lists)) {
            continue;
        }
        const uint8_t bit = uint8_t(1u << day);
        rows.push_back({daySymbols[day], segmentsOf(blocks, breaks, [bit](uint8_t days) { return (days & bit) != 0; })});
    }
    return rows;
}

QString intervalBarHourLabel(int hour) {
    switch (hour) {
    case 0:
    case 24:
        return QStringLiteral("12 AM");
    case 6:
        return QStringLiteral("6 AM");
    case 12:
        return QStringLiteral("12 PM");
    case 18:
        return QStringLiteral("6 PM");
    default:
        return {};
    }
}

}  // namespace plumloft
