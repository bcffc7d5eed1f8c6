#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "shared-core/day_flags.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {

// The four windows the time-window editor offers ready-made, and the rule that names an interval after the
// preset whose times and days it has.

// "always" (All Day), "work day", "bedtime" and "lunch", in the order offered.
const std::vector<ScheduleInterval>& timeWindowPresets();

// The seven single days Sunday first, the order in which day texts and week coverage walk a week.
inline constexpr std::array<DayFlags, 7> weekdayDisplayOrder = {DayFlags::sunday,    DayFlags::monday,   DayFlags::tuesday,
                                                                DayFlags::wednesday, DayFlags::thursday, DayFlags::friday,
                                                                DayFlags::saturday};

// The first preset with the interval's days and span (all-day spans match each other whatever their exact end).
std::optional<ScheduleInterval> timeWindowPresetMatching(const ScheduleInterval& interval);
// Whether `label` is a preset's label, ignoring case.
bool isTimeWindowPresetLabel(const QString& label);
// The interval named after the preset it matches; an interval that no longer matches loses a preset's name
// and becomes "Custom". Id, times, days and spare strings never change.
ScheduleInterval relabelTimeWindowInterval(const ScheduleInterval& interval);

}  // namespace plumloft
