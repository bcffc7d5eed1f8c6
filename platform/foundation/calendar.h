#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <memory>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

struct DateComponents {
    int year = 0;
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 59
    int millisecond = 0;
    int weekday = 0;  // 1 = Sunday to 7 = Saturday
};

// The Gregorian calendar in one time zone. All local times and day keys go through it (never through
// localtime or TZ). Conversions to local time are cached per offset period, so they are cheap enough for the
// hot paths that ask for the weekday and minute of "now".
class Calendar {
public:
    explicit Calendar(const QTimeZone& zone);

    // The calendar of the process's current time zone (the system's, unless a test set one). A change of the
    // system zone (TZ, /etc/localtime, /etc/timezone) is seen within a second, by the next call after it.
    static Calendar current();
    // Makes `ianaId` ("Europe/Berlin") the current time zone; an empty id restores the system zone.
    static void setCurrentTimeZoneForTesting(const QByteArray& ianaId);
    // Reads the system zone from the link at `localtimePath` (into a zone database folder) instead of TZ and
    // /etc/localtime, looked at on every call; empty restores the real system zone.
    static void setSystemZoneLinkForTesting(const QString& localtimePath);

    const QTimeZone& timeZone() const;

    DateComponents components(Date date) const;
    int weekday(Date date) const;
    int hour(Date date) const;
    int minute(Date date) const;
    // Minutes since local midnight, 0 to 1439.
    int minuteOfDay(Date date) const;
    QDate localDate(Date date) const;
    // Seconds between UTC and local time at `date`.
    int utcOffset(Date date) const;

    QDateTime toDateTime(Date date) const;
    static Date fromDateTime(const QDateTime& dateTime);

    Date startOfDay(Date date) const;
    Date startOfDay(const QDate& day) const;
    // The same local time `days` calendar days away. A time the clock skips moves forward by the length of the
    // gap (02:30 becomes 03:30); a time that occurs twice is its first occurrence.
    Date dateByAddingDays(int days, Date date) const;
    // The given local time on the day of `day`; absent for an invalid time. A time the clock skips becomes the
    // next existing time (the moment of the change, 03:00 for 02:30); a time that occurs twice is its first
    // occurrence.
    std::optional<Date> dateBySettingTime(int hour, int minute, int second, Date day) const;
    // The instant of a local date and time, resolved like dateBySettingTime.
    std::optional<Date> date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;
    bool isSameDay(Date a, Date b) const;
    // Calendar days from the day of `from` to the day of `to` (negative when `to` is earlier).
    int daysBetween(Date from, Date to) const;

    // "yyyy-MM-dd" in this calendar's zone, Gregorian, ASCII digits.
    QString dayKey(Date date) const;
    static QString dayKey(const QDate& day);
    // Accepts exactly "yyyy-MM-dd" naming a real date.
    static std::optional<QDate> parseDayKey(const QString& key);

    // Formats with Qt's date-format pattern letters in the C locale.
    QString format(Date date, const QString& pattern) const;

private:
    struct Zone;
    explicit Calendar(std::shared_ptr<Zone> zone) : zone_(std::move(zone)) {}
    // Local wall time since 1970: whole microseconds, whole seconds, whole days and the second of that day.
    struct LocalTime {
        qint64 micros;
        qint64 whole;
        qint64 days;
        qint64 secondOfDay;
    };
    LocalTime localTime(Date date) const;
    enum class Gap { NextExistingTime, ShiftByGap };
    Date resolveLocal(const QDate& day, const QTime& time, Gap gap) const;
    std::shared_ptr<Zone> zone_;
};

}  // namespace plumloft
