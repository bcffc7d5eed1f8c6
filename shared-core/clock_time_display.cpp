#include "shared-core/clock_time_display.h"

#include <mutex>

#include "platform/foundation/calendar.h"
#include "platform/foundation/notification_center.h"

namespace plumloft::ClockTimeDisplay {
namespace {

enum class Preference { unknown, twelveHour, twentyFourHour };

struct CurrentLocalePreference {
    std::mutex mutex;
    Preference value = Preference::unknown;
    // The locale the cached value was computed for: a changed default locale needs no notification.
    QString localeName;
};

// Created on first use and never released, like the observer below.
CurrentLocalePreference& currentPreference() {
    static auto* preference = new CurrentLocalePreference;
    return *preference;
}

void observeLocaleChanges() {
    static std::once_flag once;
    std::call_once(once, [] {
        static auto* token = new ObserverToken(NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(kCurrentLocaleDidChangeNotification), [](const Notification&) {
                CurrentLocalePreference& preference = currentPreference();
                std::lock_guard lock(preference.mutex);
                preference.value = Preference::unknown;
            }));
        (void)token;
    });
}

bool patternUses24Hours(const QLocale& locale) {
    // The locale's short time pattern stands for its preferred hour format.
    const QString pattern = locale.timeFormat(QLocale::ShortFormat);
    if (pattern.isEmpty()) {
        return false;
    }
    return pattern.contains(QLatin1Char('H')) || pattern.contains(QLatin1Char('k'));
}

bool resolve(std::optional<bool> use24Hour) {
    return use24Hour ? *use24Hour : uses24HourClock();
}

QString twentyFourHourText(int hour, int minute) {
    return QString::asprintf("%02d:%02d", hour, minute);
}

// `hour12` is already 1...12.
QString twelveHourText(int hour12, int minute, bool isMorning, TwelveHourStyle style) {
    const QString number = minute != 0 ? QString::asprintf("%d:%02d", hour12, minute) : QString::number(hour12);
    switch (style) {
    case TwelveHourStyle::compactLowercase:
        return number + (isMorning ? QStringLiteral("am") : QStringLiteral("pm"));
    case TwelveHourStyle::spacedUppercase:
        return number + (isMorning ? QStringLiteral(" AM") : QStringLiteral(" PM"));
    case TwelveHourStyle::bare:
        return number;
    }
    return number;
}

QString hourMinuteText(int hour, int minute, TwelveHourStyle style, bool use24Hour) {
    if (use24Hour) {
        return twentyFourHourText(hour, minute);
    }
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return twelveHourText(hour12, minute, hour < 12, style);
}

}  // namespace

bool uses24HourClock(const std::optional<QLocale>& locale) {
    if (locale) {
        return patternUses24Hours(*locale);
    }
    observeLocaleChanges();
    CurrentLocalePreference& preference = currentPreference();
    const QLocale current;
    std::lock_guard lock(preference.mutex);
    if (preference.value == Preference::unknown || preference.localeName != current.name()) {
        preference.value = patternUses24Hours(current) ? Preference::twentyFourHour : Preference::twelveHour;
        preference.localeName = current.name();
    }
    return preference.value == Preference::twentyFourHour;
}

QString text(int minuteOfDay, TwelveHourStyle style, std::optional<bool> use24Hour) {
    const int minute = ((minuteOfDay % 1440) + 1440) % 1440;
    return hourMinuteText(minute / 60, minute % 60, style, resolve(use24Hour));
}

QString text(Date date, const Calendar& calendar, TwelveHourStyle style, std::optional<bool> use24Hour) {
    const DateComponents local = calendar.components(date);
    return hourMinuteText(local.hour, local.minute, style, resolve(use24Hour));
}

QString text(int hour, int minute, TwelveHourStyle style, std::optional<bool> use24Hour) {
    return hourMinuteText(hour, minute, style, resolve(use24Hour));
}

QString rangeText(int startMinute, int endMinute, TwelveHourStyle style, const QString& separator,
                  std::optional<bool> use24Hour) {
    const bool resolved = resolve(use24Hour);
    return text(startMinute, style, resolved) + separator + text(endMinute, style, resolved);
}

}  // namespace plumloft::ClockTimeDisplay
