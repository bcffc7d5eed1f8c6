#include "shared-core/schedule_interval.h"

#include <QJsonArray>

#include "platform/foundation/calendar.h"
#include "platform/foundation/json.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

const QString kCustomLabel = QStringLiteral("Custom");

struct KindSpan {
    uint16_t start;
    uint16_t end;
};

KindSpan defaultSpan(ScheduleKind kind) {
    switch (kind) {
    case ScheduleKind::limited:
        return {480, 1200};
    case ScheduleKind::strict:
        return {1320, 480};
    case ScheduleKind::breakTime:
        return {720, 780};
    }
    return {480, 1200};
}

bool failWith(QString* error, const QString& message) {
    if (error) {
        *error = message;
    }
    return false;
}

// A required minute: a whole number that fits 16 unsigned bits.
bool readMinute(const QJsonObject& object, const QString& key, uint16_t& out, QString* error) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return failWith(error, QStringLiteral("missing \"%1\"").arg(key));
    }
    const auto number = json::toInt64(value);
    if (!number || *number < 0 || *number > 65535) {
        return failWith(error, QStringLiteral("\"%1\" is not a minute from 0 to 65535").arg(key));
    }
    out = static_cast<uint16_t>(*number);
    return true;
}

bool readRequiredString(const QJsonObject& object, const QString& key, QString& out, QString* error) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return failWith(error, QStringLiteral("missing \"%1\"").arg(key));
    }
    if (!value.isString()) {
        return failWith(error, QStringLiteral("\"%1\" is not a string").arg(key));
    }
    out = value.toString();
    return true;
}

}  // namespace

ScheduleInterval ScheduleInterval::defaultInterval(ScheduleKind kind) {
    const KindSpan span = defaultSpan(kind);
    return ScheduleInterval{uuidString(makeUuid()),  span.start,  span.end, DayFlags::everyDay, kCustomLabel,
                            QStringLiteral("clock"), std::nullopt};
}

ScheduleInterval ScheduleInterval::allDay() {
    return allDay(kCustomLabel);
}

ScheduleInterval ScheduleInterval::allDay(const QString& label) {
    return ScheduleInterval{uuidString(makeUuid()), 0, 1440, DayFlags::everyDay, label, std::nullopt, std::nullopt};
}

ScheduleInterval ScheduleInterval::copy(std::optional<QString> newId, std::optional<QString> newLabel,
                                        std::optional<std::optional<QString>> newIconName) const {
    ScheduleInterval result = *this;
    if (newId) {
        result.id = std::move(*newId);
    }
    if (newLabel) {
        result.label = std::move(*newLabel);
    }
    if (newIconName) {
        result.iconName = std::move(*newIconName);
    }
    return result;
}

bool ScheduleInterval::contains(Date moment, const Calendar& calendar) const {
    const DateComponents local = calendar.components(moment);
    const int minute = local.hour * 60 + local.minute;
    int dayIndex = local.weekday - 1;
    // The morning part of an overnight window began the evening before: Sunday morning belongs to Saturday.
    if (isOvernight() && minute < endMinute) {
        dayIndex = (dayIndex + 6) % 7;
    }
    if (!days.containsIndex(dayIndex)) {
        return false;
    }
    if (isOvernight()) {
        return minute >= startMinute || minute < endMinute;
    }
    return startMinute <= minute && minute < endMinute;
}

QJsonObject ScheduleInterval::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("startMinute"), static_cast<int>(startMinute)},
        {QStringLiteral("endMinute"), static_cast<int>(endMinute)},
        {QStringLiteral("days"), days.toJson()},
        {QStringLiteral("label"), label},
    };
    if (iconName) {
        object.insert(QStringLiteral("iconName"), *iconName);
    }
    if (extra) {
        QJsonObject strings;
        for (const auto& [key, value] : *extra) {
            strings.insert(key, value);
        }
        object.insert(QStringLiteral("extra"), strings);
    }
    return object;
}

std::optional<ScheduleInterval> ScheduleInterval::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        failWith(error, QStringLiteral("a time window must be an object"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    ScheduleInterval interval;
    if (!readRequiredString(object, QStringLiteral("id"), interval.id, error) ||
        !readMinute(object, QStringLiteral("startMinute"), interval.startMinute, error) ||
        !readMinute(object, QStringLiteral("endMinute"), interval.endMinute, error)) {
        return std::nullopt;
    }
    const QJsonValue days = object.value(QStringLiteral("days"));
    if (days.isUndefined() || days.isNull()) {
        failWith(error, QStringLiteral("missing \"days\""));
        return std::nullopt;
    }
    const auto flags = DayFlags::fromJson(days, error);
    if (!flags) {
        return std::nullopt;
    }
    interval.days = *flags;
    if (!readRequiredString(object, QStringLiteral("label"), interval.label, error)) {
        return std::nullopt;
    }
    const QJsonValue icon = object.value(QStringLiteral("iconName"));
    if (!icon.isUndefined() && !icon.isNull()) {
        if (!icon.isString()) {
            failWith(error, QStringLiteral("\"iconName\" is not a string"));
            return std::nullopt;
        }
        interval.iconName = icon.toString();
    }
    const QJsonValue extra = object.value(QStringLiteral("extra"));
    if (!extra.isUndefined() && !extra.isNull()) {
        if (!extra.isObject()) {
            failWith(error, QStringLiteral("\"extra\" is not an object"));
            return std::nullopt;
        }
        std::map<QString, QString> strings;
        const QJsonObject extraObject = extra.toObject();
        for (auto it = extraObject.constBegin(); it != extraObject.constEnd(); ++it) {
            if (!it->isString()) {
                failWith(error, QStringLiteral("\"extra\" holds a value that is not a string"));
                return std::nullopt;
            }
            strings.emplace(it.key(), it->toString());
        }
        interval.extra = std::move(strings);
    }
    return interval;
}

}  // namespace plumloft
