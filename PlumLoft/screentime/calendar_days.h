#pragma once

#include "platform/foundation/date.h"

namespace plumloft {

// Calendar arithmetic of the daily goal, in the current calendar.

// The same local time `days` calendar days away (earlier for negative counts).
Date dateByAddingDays(int days, Date date);
// Whole calendar days from the day of `from` to the day of `to`; negative when `to`'s day is earlier.
int calendarDaysBetween(Date from, Date to);

}  // namespace plumloft
