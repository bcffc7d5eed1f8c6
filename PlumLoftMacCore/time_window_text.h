#pragma once

#include <QString>
#include <optional>

#include "shared-core/day_flags.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {

// Short texts of one time window: its time range and its days.
namespace TimeWindowText {

// "All day" for a window from 0 to 1439 or later; otherwise "9 AM – 5 PM" (an en dash between blanks), or
// "09:00 – 17:00" on a 24-hour clock. Absent `use24Hour` follows the current locale. An overnight window
// simply shows its later start first.
QString timeText(const ScheduleInterval& interval, std::optional<bool> use24Hour = std::nullopt);

// "Every day" for all seven days, else the short day names Sunday first ("Su, M, T, W, Th, F, Sa"), and the
// empty text for no day.
QString daysText(DayFlags days);

}  // namespace TimeWindowText
}  // namespace plumloft
