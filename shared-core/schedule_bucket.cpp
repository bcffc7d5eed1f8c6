#include "shared-core/schedule_bucket.h"

namespace plumloft {
namespace {

void setError(QString* error, const QString& message) {
    if (error) {
        *error = message;
    }
}

}  // namespace

QJsonObject ScheduleBucket::toJson() const {
    QJsonArray list;
    for (const ScheduleInterval& interval : intervals) {
        list.append(interval.toJson());
    }
    return QJsonObject{{QStringLiteral("kind"), rawValue(kind)}, {QStringLiteral("intervals"), list}};
}

std::optional<ScheduleBucket> ScheduleBucket::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        setError(error, QStringLiteral("a bucket must be an object"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    if (!kindValue.isString()) {
        setError(error, kindValue.isUndefined() || kindValue.isNull() ? QStringLiteral("missing \"kind\"")
                                                                      : QStringLiteral("\"kind\" is not a string"));
        return std::nullopt;
    }
    const auto kind = scheduleKindFromRawValue(kindValue.toString());
    if (!kind) {
        setError(error, QStringLiteral("unknown kind \"%1\"").arg(kindValue.toString()));
        return std::nullopt;
    }
    const QJsonValue intervalsValue = object.value(QStringLiteral("intervals"));
    if (!intervalsValue.isArray()) {
        setError(error, intervalsValue.isUndefined() || intervalsValue.isNull()
                            ? QStringLiteral("missing \"intervals\"")
                            : QStringLiteral("\"intervals\" is not an array"));
        return std::nullopt;
    }
    ScheduleBucket bucket{*kind, {}};
    const QJsonArray list = intervalsValue.toArray();
    bucket.intervals.reserve(list.size());
    for (const QJsonValue& element : list) {
        auto interval = ScheduleInterval::fromJson(element, error);
        if (!interval) {
            return std::nullopt;
        }
        bucket.intervals.push_back(std::move(*interval));
    }
    return bucket;
}

QJsonArray ScheduleBucket::listToJson(const std::vector<ScheduleBucket>& buckets) {
    QJsonArray list;
    for (const ScheduleBucket& bucket : buckets) {
        list.append(bucket.toJson());
    }
    return list;
}

std::optional<std::vector<ScheduleBucket>> ScheduleBucket::listFromJson(const QJsonValue& value, QString* error) {
    if (!value.isArray()) {
        setError(error, QStringLiteral("time windows must be an array"));
        return std::nullopt;
    }
    std::vector<ScheduleBucket> buckets;
    for (const QJsonValue& element : value.toArray()) {
        auto bucket = fromJson(element, error);
        if (!bucket) {
            return std::nullopt;
        }
        buckets.push_back(std::move(*bucket));
    }
    return buckets;
}

}  // namespace plumloft
