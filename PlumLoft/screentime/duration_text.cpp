#include "PlumLoft/screentime/duration_text.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "PlumLoft/screentime/daily_goal_day_summary.h"
#include "platform/foundation/calendar.h"
#include "shared-core/clock_time_display.h"

namespace plumloft {
namespace {

// Upper bounds (exclusive, in minutes) of the rounded texts below an hour and a half.
struct ApproximateStep {
    qint64 below;
    const char* text;
};
constexpr ApproximateStep kApproximateSteps[] = {
    {23, "15 minutes"}, {38, "30 minutes"}, {53, "45 minutes"}, {75, "1 hour"}, {105, "1 hour 30 minutes"},
};

}  // namespace

QString formatMinutes(qint64 minutes) {
    const qint64 m = std::max<qint64>(0, minutes);
    if (minutes > 59) {
        const qint64 hours = m / 60;
        const qint64 rest = m % 60;
        return rest != 0 ? QStringLiteral("%1h %2m").arg(hours).arg(rest) : QStringLiteral("%1h").arg(hours);
    }
    return QStringLiteral("%1m").arg(m);
}

QString formatSpentSeconds(qint64 seconds) {
    const qint64 minutes = roundedMinutes(seconds);
    return seconds > 0 && minutes == 0 ? QStringLiteral("<1m") : formatMinutes(minutes);
}

QString compactHoursText(qint64 minutes) {
    const qint64 m = std::max<qint64>(0, minutes);
    if (minutes > 59) {
        if (m % 60 != 0) {
            return QString::asprintf("%.1fh", static_cast<double>(m) / 60.0);
        }
        return QStringLiteral("%1h").arg(m / 60);
    }
    return QStringLiteral("%1m").arg(m);
}

QString approximateDurationText(qint64 minutes) {
    for (const auto& step : kApproximateSteps) {
        if (minutes < step.below) {
            return QString::fromLatin1(step.text);
        }
    }
    return QStringLiteral("%1 hours").arg(std::llround(static_cast<double>(minutes) / 60.0));
}

namespace {

// "21:05" with the locale's digits, for a locale that writes the 24-hour clock.
QString twentyFourHourText(const QLocale& locale, int hour, int minute) {
    const auto twoDigits = [&locale](int value) {
        return (value < 10 ? locale.zeroDigit() : QString()) + locale.toString(value);
    };
    return twoDigits(hour) + QLatin1Char(':') + twoDigits(minute);
}

}  // namespace

QString clockText(Date date) {
    // "h a" and "h:mm a" where the user's locale keeps the 12-hour clock, with its AM/PM symbols and digits;
    // "HH:mm" where it writes the 24-hour clock, as the time pickers do.
    const DateComponents components = Calendar::current().components(date);
    const QLocale locale;
    if (ClockTimeDisplay::uses24HourClock()) {
        return twentyFourHourText(locale, components.hour, components.minute);
    }
    QString text = locale.toString(components.hour % 12 == 0 ? 12 : components.hour % 12);
    if (components.minute != 0) {
        text += QLatin1Char(':') + (components.minute < 10 ? locale.zeroDigit() : QString()) + locale.toString(components.minute);
    }
    return text + QLatin1Char(' ') + (components.hour < 12 ? locale.amText() : locale.pmText());
}

QString hourText(int hour) {
    // The hour itself, not today's instant of it: on the day the clocks spring forward 02:00 does not exist, yet
    // "2 AM" is still the name of the hour.
    return ClockTimeDisplay::text(((hour % 24) + 24) % 24, 0, ClockTimeDisplay::TwelveHourStyle::spacedUppercase);
}

}  // namespace plumloft
