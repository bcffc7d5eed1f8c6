#include "PlumLoftMacCore/legacy_schedule.h"

#include <algorithm>

#include "PlumLoftMacCore/time_windows.h"
#include "platform/foundation/uuid.h"

namespace plumloft {

LegacySchedule LegacySchedule::fromBuckets(const std::vector<ScheduleBucket>& buckets, const LegacySchedule& current) {
    return TimeWindows::legacySchedule(buckets, current.daysActive, current.startMinute, current.endMinute);
}

std::vector<ScheduleBucket> LegacySchedule::buckets() const {
    ScheduleInterval interval;
    if (alwaysActive) {
        interval = ScheduleInterval::allDay();
    } else {
        std::vector<bool> seven = daysActive;
        seven.resize(7, false);
        const auto clampMinute = [](int minute) { return static_cast<uint16_t>(std::clamp(minute, 0, 1439)); };
        interval = ScheduleInterval{uuidString(makeUuid()),
                                    clampMinute(startMinute),
                                    clampMinute(endMinute),
                                    DayFlags::fromBools(seven),
                                    QStringLiteral("Custom"),
                                    std::nullopt,
                                    std::nullopt};
    }
    return {ScheduleBucket{strictBlocked ? ScheduleKind::strict : ScheduleKind::limited, {std::move(interval)}}};
}

}  // namespace plumloft
