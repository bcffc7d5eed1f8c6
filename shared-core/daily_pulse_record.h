#pragma once

#include <QString>
#include <map>
#include <optional>
#include <set>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"
#include "shared-core/daily_pulse_state_snapshot.h"

namespace plumloft {

// Per mark key ("w_blocking_pause", "app_foreground"), counts by day key. A mark counts for a day when its
// count there is above 0.
using PulseMarks = std::map<QString, std::map<QString, qint64>>;

// One finished daily pulse, sent under DailyPulseCore::eventName with its two property maps.
struct DailyPulseRecord {
    QString day;
    Date occurredAt;  // noon of the day in the builder's calendar
    std::map<QString, qint64> intProperties;
    std::map<QString, QString> stringProperties;
    friend bool operator==(const DailyPulseRecord&, const DailyPulseRecord&) = default;
};

// Everything the pulse builder reads, gathered by the caller.
struct DailyPulseInputs {
    Date now;
    Calendar calendar;           // cuts and counts the days
    QString timeZoneIdentifier;  // only reported, as "tz"
    PulseMarks marks;
    std::map<QString, DailyPulseStateSnapshot> snapshots;  // by the day key they were stored under
    std::set<QString> sentDays;
    std::optional<QString> installDay;
    std::optional<QString> pulseStartDay;  // no record for a day before it
};

}  // namespace plumloft
