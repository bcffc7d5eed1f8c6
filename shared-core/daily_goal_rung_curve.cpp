#include "shared-core/daily_goal_rung_curve.h"

#include <algorithm>

namespace plumloft::DailyGoalRungCurve {

Rung::Rung(qint64 minutes, qint64 minuteOfDay) : minutes(minutes), minuteOfDay(std::clamp<qint64>(minuteOfDay, 0, 1439)) {}

std::vector<Rung> rungs(const std::vector<qint64>& flat) {
    std::vector<Rung> out;
    for (size_t i = 0; i + 1 < flat.size(); i += 2) {
        out.emplace_back(flat[i], flat[i + 1]);
    }
    return out;
}

HourlyCurve hourlyCurve(const std::vector<Rung>& input) {
    HourlyCurve curve{};
    std::vector<Rung> ordered = input;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Rung& a, const Rung& b) { return a.minuteOfDay < b.minuteOfDay; });
    qint64 level = 0;
    for (const Rung& rung : ordered) {
        // Compare rather than subtract first: a very negative claim must not overflow the difference.
        if (rung.minutes <= level) {
            continue;
        }
        // The level only rises from 0, so the steps of a day sum to at most its highest rung.
        curve[static_cast<size_t>(std::min<qint64>(rung.minuteOfDay / 60, 23))] += rung.minutes - level;
        level = rung.minutes;
    }
    return curve;
}

HourlyCurve hourlyCurve(const std::vector<qint64>& flat) {
    return hourlyCurve(rungs(flat));
}

std::optional<HourlyCurve> hourlyExcess(const std::optional<std::vector<qint64>>& day,
                                        const std::optional<std::vector<qint64>>& baseline) {
    if (!day || day->empty()) {
        return std::nullopt;
    }
    HourlyCurve curve = hourlyCurve(*day);
    if (!baseline || baseline->empty()) {
        return curve;
    }
    const HourlyCurve base = hourlyCurve(*baseline);
    for (size_t h = 0; h < curve.size(); ++h) {
        curve[h] = std::max<qint64>(curve[h] - base[h], 0);
    }
    return curve;
}

}  // namespace plumloft::DailyGoalRungCurve
