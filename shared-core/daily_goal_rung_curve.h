#pragma once

#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace plumloft::DailyGoalRungCurve {

// A step of a day's screen time: the cumulative minutes reached and the minute of the day it was reached.
struct Rung {
    Rung(qint64 minutes, qint64 minuteOfDay);  // minuteOfDay is clamped into 0...1439

    qint64 minutes;
    qint64 minuteOfDay;
    friend bool operator==(const Rung&, const Rung&) = default;
};

// Minutes added in each hour of the day, hour 0 to 23.
using HourlyCurve = std::array<qint64, 24>;

// Rungs from a flat list of (minutes, minuteOfDay) pairs; a trailing odd element is ignored.
std::vector<Rung> rungs(const std::vector<qint64>& flat);
// Each rise above the highest level so far is booked to the hour it was reached in; falls take nothing away.
HourlyCurve hourlyCurve(const std::vector<Rung>& rungs);
HourlyCurve hourlyCurve(const std::vector<qint64>& flat);
// How much the day exceeds the baseline, hour by hour (never negative); absent without a day.
std::optional<HourlyCurve> hourlyExcess(const std::optional<std::vector<qint64>>& day,
                                        const std::optional<std::vector<qint64>>& baseline);

}  // namespace plumloft::DailyGoalRungCurve
