#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "shared-core/day_flags.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {

// Where a proposed unlock window came from.
enum class UnlockWindowSource {
    inherited,  // found in free minutes of the existing schedule
    standard,   // the fixed fallback 10:00 to 11:00
};

// "inherited", "standard".
QString rawValue(UnlockWindowSource source);
std::optional<UnlockWindowSource> unlockWindowSourceFromRawValue(const QString& text);

// A proposed one-hour unlock window on the asked weekdays.
struct UnlockWindowProposal {
    uint16_t startMinute = 0;
    uint16_t endMinute = 0;
    DayFlags days;
    UnlockWindowSource source = UnlockWindowSource::standard;

    // The proposal as a new window labelled "Unlock" with a new id; the source is not carried over.
    ScheduleInterval interval() const;

    bool operator==(const UnlockWindowProposal&) const = default;
};

}  // namespace plumloft
