#include "PlumLoftMacCore/time_window_text.h"

#include <QStringList>
#include <array>

#include "shared-core/clock_time_display.h"

namespace plumloft::TimeWindowText {

QString timeText(const ScheduleInterval& interval, std::optional<bool> use24Hour) {
    if (interval.isAllDay()) {
        return QStringLiteral("All day");
    }
    return ClockTimeDisplay::rangeText(interval.startMinute, interval.endMinute,
                                       ClockTimeDisplay::TwelveHourStyle::spacedUppercase, QStringLiteral(" \u2013 "), use24Hour);
}

QString daysText(DayFlags days) {
    if (days == DayFlags::everyDay) {
        return QStringLiteral("Every day");
    }
    static const std::array<const char*, 7> kShortNames = {"Su", "M", "T", "W", "Th", "F", "Sa"};
    QStringList names;
    for (int index = 0; index < 7; ++index) {
        if (days.containsIndex(index)) {
            names << QString::fromLatin1(kShortNames[index]);
        }
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace plumloft::TimeWindowText
