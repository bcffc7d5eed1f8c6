#include "PlumLoft/model/schedule.h"

#include <QJsonArray>
#include <algorithm>
#include <limits>

#include "PlumLoft/model/record_json.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"

namespace plumloft {
namespace {

qint64 floorMod(qint64 value, qint64 modulus) {
    const qint64 rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

}  // namespace

int SpecificTime::minuteOfDay() const {
    constexpr qint64 kLimit = std::numeric_limits<int>::max() / 2;
    const qint64 h = std::clamp<qint64>(hour, -kLimit / 60, kLimit / 60);
    const qint64 m = std::clamp<qint64>(minute, -kLimit, kLimit);
    return static_cast<int>(std::clamp<qint64>(h * 60 + m, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QJsonObject SpecificTime::toJson() const {
    return QJsonObject{{QStringLiteral("hour"), hour}, {QStringLiteral("minute"), minute}};
}

std::optional<SpecificTime> SpecificTime::fromJson(const QJsonValue& value, QString* error) {
    return record_json::decodeRecord<SpecificTime>(value, error, "time of day", [](json::Reader& reader, SpecificTime& time) {
        time.hour = reader.requiredInt64(QStringLiteral("hour"));
        time.minute = reader.requiredInt64(QStringLiteral("minute"));
    });
}

QJsonObject Schedule::toJson() const {
    QJsonArray days;
    for (const bool day : daysActive) {
        days.append(day);
    }
    QJsonObject object{
        {QStringLiteral("active"), active},
        {QStringLiteral("daysActive"), days},
        {QStringLiteral("startTime"), startTime.toJson()},
        {QStringLiteral("endTime"), endTime.toJson()},
    };
    record_json::writeBools(object, {bool1, bool2, bool3, bool4});
    record_json::writeInts(object, {int1, int2, int3});
    record_json::writeStrings(object, {string1, string2, string3});
    return object;
}

std::optional<Schedule> Schedule::fromJson(const QJsonValue& value, QString* error) {
    return record_json::decodeRecord<Schedule>(value, error, "schedule", [](json::Reader& reader, Schedule& schedule) {
        schedule.active = reader.requiredBoolean(QStringLiteral("active"));
        record_json::readBools(reader, {&schedule.bool1, &schedule.bool2, &schedule.bool3, &schedule.bool4}, true);
        record_json::readInts(reader, {&schedule.int1, &schedule.int2, &schedule.int3}, true);
        record_json::readStrings(reader, {&schedule.string1, &schedule.string2, &schedule.string3}, true);
        schedule.daysActive.clear();
        if (!reader.has(QStringLiteral("daysActive"))) {
            reader.fail(QStringLiteral("missing \"daysActive\""));
        }
        for (const QJsonValue& day : reader.array(QStringLiteral("daysActive"))) {
            if (!day.isBool()) {
                reader.fail(QStringLiteral("\"daysActive\" holds a non-Boolean"));
                break;
            }
            schedule.daysActive.push_back(day.toBool());
        }
        for (auto [key, field] : {std::pair{QStringLiteral("startTime"), &schedule.startTime},
                                  std::pair{QStringLiteral("endTime"), &schedule.endTime}}) {
            QString timeError;
            if (!reader.has(key)) {
                reader.fail(QStringLiteral("missing \"%1\"").arg(key));
            } else if (const auto time = SpecificTime::fromJson(reader.object().value(key), &timeError)) {
                *field = *time;
            } else {
                reader.fail(QStringLiteral("\"%1\": %2").arg(key, timeError));
            }
        }
    });
}

SpecificTime hourMinute(Date date, const Calendar& calendar) {
    const DateComponents components = calendar.components(date);
    return SpecificTime{components.hour, components.minute};
}

SpecificTime hourMinute(Date date) {
    return hourMinute(date, Calendar::current());
}

SpecificTime normalizedTimeOfDay(qint64 hour, qint64 minute) {
    const qint64 total = floorMod(floorMod(hour, 24) * 60 + floorMod(minute, 1440), 1440);
    return SpecificTime{total / 60, total % 60};
}

Date timeOfDayDate(qint64 hour, qint64 minute) {
    const SpecificTime time = normalizedTimeOfDay(hour, minute);
    // A date made of an hour and a minute alone lies on one fixed day; a day without clock changes keeps the
    // time as given.
    const auto date = Calendar::current().date(2001, 1, 1, static_cast<int>(time.hour), static_cast<int>(time.minute));
    return date.value_or(Clock::current().now());
}

}  // namespace plumloft
