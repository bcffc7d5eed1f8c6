#pragma once

#include <QString>
#include <optional>

#include "platform/foundation/date.h"
#include "shared-core/day_flags.h"

namespace plumloft {

class Calendar;
struct Kivo;
struct KivoFocusSession;
struct ScheduleInterval;

// The day and time texts of the Kivo cards and status lines, and the schedule moments behind them. Texts follow
// the current locale (QLocale()); times are read in the calendar given.

// "Every day" for all seven days, else the set days Sunday first as "Su", "M", "T", "W", "Th", "F", "Sa"
// joined by ", "; empty for no day.
QString shortText(DayFlags days);

// When the occurrence of `interval` that is running at `moment` ends (a wall-clock time), or none when the
// window is not running.
std::optional<Date> currentEnd(const ScheduleInterval& interval, Date moment, const Calendar& calendar);

// A minute of the day as a clock time in the locale's case: "9 AM" for 540, "9:30 AM" for 570, "12 AM" for 0
// and 1440.
QString minuteOfDayText(int minuteOfDay);

// A moment's time as "3:45pm" (with minutes) or "3pm", lower case.
QString shortTimeText(Date moment, bool withMinutes, const Calendar& calendar);

// The prefix, then for a moment on the day of `now` a blank and its time (with minutes when they are not 0 and
// either are 30 or the moment lies in the same or an earlier hour than `now`), for the next day " Tomorrow",
// else a blank and the weekday name: "Active 3pm", "Active Tomorrow", "Active Friday".
QString relativeDayTimeText(Date moment, Date now, const QString& prefix, const Calendar& calendar);

// When an off-schedule Kivo becomes active again: "On break" without a known start, else
// relativeDayTimeText with the prefix "Active" ("Active 9pm", "Active Tomorrow", "Active Friday").
QString offScheduleStatusText(const std::optional<Date>& nextStart, Date now, const Calendar& calendar);
// Until when a focus session blocks: "Focus until " and the time of `unblocksAt`, else of `endsAt`, with minutes
// only when they are not 0. The day is never named.
QString focusUntilText(const KivoFocusSession& session, const Calendar& calendar);

// The end of the first of the Kivo's break windows that is running at `now`.
std::optional<Date> kivoActiveBreakEnd(Date now, const Calendar& calendar, const Kivo& kivo);

// The next moment at which the Kivo's schedule starts blocking: the end of a running break when blocking resumes
// then, else the earliest block window start after `now` (after the break's end while a break runs) within that
// day and the seven following; none for a switched-off Kivo or one without block windows.
std::optional<Date> kivoScheduleBoundary(Date now, const Calendar& calendar, const Kivo& kivo);

}  // namespace plumloft
