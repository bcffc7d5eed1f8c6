#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {

class Calendar;

// A time of day as the legacy schedule stores it. No range is enforced: editors write hours 0 to 23 and
// minutes 0 to 59, and readers carry other values over the way a calendar normalises them.
struct SpecificTime {
    qint64 hour = 0;
    qint64 minute = 0;

    // Minutes since midnight, hour * 60 + minute, saturated to the range of int.
    int minuteOfDay() const;

    // Exactly {"hour", "minute"}, both required.
    QJsonObject toJson() const;
    static std::optional<SpecificTime> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const SpecificTime&) const = default;
};

// A group's legacy schedule: one daily span on some weekdays.
struct Schedule {
    // Stored, but the activity test never reads it.
    bool active = true;
    bool bool1 = false;
    bool bool2 = false;
    bool bool3 = false;
    bool bool4 = false;
    qint64 int1 = 0;
    qint64 int2 = 0;
    qint64 int3 = 0;
    QString string1;
    QString string2;
    QString string3;
    // One flag per weekday, Sunday first.
    std::vector<bool> daysActive = std::vector<bool>(7, true);
    SpecificTime startTime{0, 0};
    SpecificTime endTime{23, 59};

    // Every key always written; every key required when read (no fallback to the initial values).
    QJsonObject toJson() const;
    static std::optional<Schedule> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const Schedule&) const = default;
};

// The hour and minute of `date` in `calendar`.
SpecificTime hourMinute(Date date, const Calendar& calendar);
SpecificTime hourMinute(Date date);

// A moment that carries the given time of day in the current calendar; only its hour and minute mean anything.
// Values outside 0...23 and 0...59 are carried over (hour 25 is 01:00, minute 75 is 01:15).
Date timeOfDayDate(qint64 hour, qint64 minute);

// The hour and minute a stored time of day stands for, carried over into 0...23 and 0...59.
SpecificTime normalizedTimeOfDay(qint64 hour, qint64 minute);

}  // namespace plumloft
