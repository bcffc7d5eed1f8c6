#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/foundation/date.h"

namespace plumloft {

// Texts of durations and clock times on the daily-goal screens, the menu-bar row and the goal notifications.
// Negative minutes count as 0.

// "45m", "1h", "3h 20m".
QString formatMinutes(qint64 minutes);
// Seconds spent, as formatMinutes of the nearest minute; time above zero that rounds to none is "<1m", never
// "0m", which would say that nothing was spent.
QString formatSpentSeconds(qint64 seconds);
// "59m", "1.0h", "1.5h", "2h": hours with one decimal unless whole.
QString compactHoursText(qint64 minutes);
// "15 minutes", "30 minutes", "45 minutes", "1 hour", "1 hour 30 minutes", then "<n> hours".
QString approximateDurationText(qint64 minutes);
// "9 AM", "9:05 PM" in the current time zone where the user's locale keeps the 12-hour clock, with its AM/PM
// symbols and digits ("9:05 오후" in Korean); "21:05" where it writes the 24-hour clock.
QString clockText(Date date);
// "9 PM" for 21, or "21:00" on the 24-hour clock.
QString hourText(int hour);

}  // namespace plumloft
