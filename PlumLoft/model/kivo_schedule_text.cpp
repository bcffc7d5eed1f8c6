#include "PlumLoft/model/kivo_schedule_text.h"

#include <QLocale>
#include <QStringList>
#include <QTime>
#include <array>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/calendar.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {

QString shortText(DayFlags days) {
    if (days.rawValue() == DayFlags::everyDay.rawValue()) {
        return QStringLiteral("Every day");
    }
    static const std::array<const char*, 7> kLetters = {"Su", "M", "T", "W", "Th", "F", "Sa"};
    QStringList names;
    for (int index = 0; index < 7; ++index) {
        if (days.containsIndex(index)) {
            names.append(QLatin1String(kLetters[index]));
        }
    }
    return names.join(QStringLiteral(", "));
}

std::optional<Date> currentEnd(const ScheduleInterval& interval, Date moment, const Calendar& calendar) {
    if (!interval.contains(moment, calendar)) {
        return std::nullopt;
    }
    return interval.occurrenceEnd(moment, calendar);
}

QString minuteOfDayText(int minuteOfDay) {
    // From the hour and minute themselves, not a moment of today, so no clock change can shift the reading.
    const int minute = ((minuteOfDay % 1440) + 1440) % 1440;
    const QTime time(minute / 60, minute % 60);
    return QLocale().toString(time, minute % 60 == 0 ? QStringLiteral("h aP") : QStringLiteral("h:mm aP"));
}

QString shortTimeText(Date moment, bool withMinutes, const Calendar& calendar) {
    const DateComponents local = calendar.components(moment);
    const QTime time(local.hour, local.minute);
    return QLocale().toString(time, withMinutes ? QStringLiteral("h:mmAP") : QStringLiteral("hAP")).toLower();
}

QString relativeDayTimeText(Date moment, Date now, const QString& prefix, const Calendar& calendar) {
    if (calendar.isSameDay(moment, now)) {
        const int minute = calendar.minute(moment);
        const bool withMinutes = minute != 0 && (minute == 30 || calendar.hour(now) >= calendar.hour(moment));
        return prefix + QLatin1Char(' ') + shortTimeText(moment, withMinutes, calendar);
    }
    if (calendar.daysBetween(now, moment) == 1) {
        return prefix + QStringLiteral(" Tomorrow");
    }
    return prefix + QLatin1Char(' ') + QLocale().dayName(calendar.localDate(moment).dayOfWeek(), QLocale::LongFormat);
}

QString offScheduleStatusText(const std::optional<Date>& nextStart, Date now, const Calendar& calendar) {
    if (!nextStart) {
        return QStringLiteral("On break");
    }
    return relativeDayTimeText(*nextStart, now, QStringLiteral("Active"), calendar);
}

QString focusUntilText(const KivoFocusSession& session, const Calendar& calendar) {
    const Date end = Date::fromSecondsSince1970(double(session.unblocksAt.value_or(session.endsAt)));
    return QStringLiteral("Focus until ") + shortTimeText(end, calendar.minute(end) != 0, calendar);
}

std::optional<Date> kivoActiveBreakEnd(Date now, const Calendar& calendar, const Kivo& kivo) {
    // The first running break wins, even when a later one ends earlier.
    for (const ScheduleInterval& interval : kivo.breakIntervals()) {
        if (interval.contains(now, calendar)) {
            return interval.occurrenceEnd(now, calendar);
        }
    }
    return std::nullopt;
}

std::optional<Date> kivoScheduleBoundary(Date now, const Calendar& calendar, const Kivo& kivo) {
    if (kivo.isDisabled) {
        return std::nullopt;
    }
    const auto blocks = kivo.blockIntervals();
    Date from = now;
    if (const auto breakEnd = kivoActiveBreakEnd(now, calendar, kivo)) {
        if (blocks.empty() || ScheduleInterval::containsAny(blocks, *breakEnd, calendar)) {
            return breakEnd;
        }
        // Blocking cannot start before the break is over.
        from = *breakEnd;
    }
    if (blocks.empty()) {
        return std::nullopt;
    }
    const auto next = ScheduleInterval::earliestNextStart(blocks, from, calendar);
    if (!next) {
        return std::nullopt;
    }
    return next->start;
}

}  // namespace plumloft
