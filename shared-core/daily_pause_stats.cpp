#include "shared-core/daily_pause_stats.h"

#include <algorithm>

namespace plumloft {

DailyPauseStats DailyPauseStats::make(const std::vector<DailyPauseInstanceSample>& samples, Date day, const Calendar& calendar,
                                      std::optional<qint64> slotCount) {
    const Date start = calendar.startOfDay(day);
    const Date end = calendar.startOfDay(calendar.localDate(day).addDays(1));
    DailyPauseStats stats;
    if (slotCount) {
        stats.pickupBreakdown.assign(static_cast<size_t>(std::max<qint64>(*slotCount, 0)), 0);
    }
    size_t nextSlot = 0;
    for (const DailyPauseInstanceSample& sample : samples) {
        if (sample.date < start || !(sample.date < end) || !sample.didContinue) {
            continue;
        }
        ++stats.opensCount;
        const qint64 entry = sample.quickCheckSuccess ? 2 : 1;
        if (!slotCount) {
            stats.pickupBreakdown.push_back(entry);
        } else if (nextSlot < stats.pickupBreakdown.size()) {
            stats.pickupBreakdown[nextSlot++] = entry;
        }
        if (sample.quickCheckAttempted) {
            ++stats.attemptedTimeGoal;
            if (sample.quickCheckSuccess) {
                ++stats.metTimeGoal;
            }
        }
    }
    return stats;
}

}  // namespace plumloft
