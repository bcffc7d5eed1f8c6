#pragma once

#include "platform/foundation/date.h"

namespace plumloft {

class Calendar;

// Calendar days from `first` to `second` (negative when `second` is earlier) when the day starts at
// `dayStartHour` rather than at midnight: both moments are moved back by that many hours first, so with 4 a
// moment at 03:59 still belongs to the day before. Streaks count their days with it.
int daysBetween(Date first, Date second, int dayStartHour, const Calendar& calendar);
int daysBetween(Date first, Date second, int dayStartHour);

}  // namespace plumloft
