#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

class Calendar;

// The one writer of short clock times (window ranges, hour marks, "until" times). It knows whether the user's
// locale writes a 24-hour clock, caching that answer for the current locale, and writes a time in 24-hour
// form or in one of three 12-hour styles.
namespace ClockTimeDisplay {

enum class TwelveHourStyle {
    compactLowercase,  // 9am, 9:30pm
    spacedUppercase,   // 9 AM, 9:30 PM
    bare,              // 9, 9:30
};

// Posted (on any thread) when the user's locale or its clock preference changed; the cached preference of the
// current locale is recomputed on the next query.
inline constexpr char kCurrentLocaleDidChangeNotification[] = "currentLocaleDidChange";

// Whether `locale` writes times with a 24-hour clock. Absent means the current locale, whose answer is cached
// until the locale changes; an explicit locale is looked up on every call.
bool uses24HourClock(const std::optional<QLocale>& locale = std::nullopt);

// A minute of the day, brought into 0...1439 first (1440 is 0, -60 is 23:00). Absent `use24Hour` follows the
// current locale.
QString text(int minuteOfDay, TwelveHourStyle style, std::optional<bool> use24Hour = std::nullopt);
// The hour and minute of `date` in `calendar`.
QString text(Date date, const Calendar& calendar, TwelveHourStyle style, std::optional<bool> use24Hour = std::nullopt);
// An hour (0...23) and a minute (0...59) given directly; not brought into range.
QString text(int hour, int minute, TwelveHourStyle style, std::optional<bool> use24Hour = std::nullopt);
// Both minute texts joined by `separator`, with one clock preference for both.
QString rangeText(int startMinute, int endMinute, TwelveHourStyle style, const QString& separator,
                  std::optional<bool> use24Hour = std::nullopt);

}  // namespace ClockTimeDisplay
}  // namespace plumloft
