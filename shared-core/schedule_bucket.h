#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <vector>

#include "shared-core/schedule_interval.h"
#include "shared-core/schedule_kind.h"

namespace plumloft {

// The windows of one kind. A group's time windows are an ordered list of buckets; the time-window queries
// read only the first bucket of each kind.
struct ScheduleBucket {
    ScheduleKind kind = ScheduleKind::limited;
    std::vector<ScheduleInterval> intervals;

    // {"kind": raw value, "intervals": [...]}.
    QJsonObject toJson() const;
    // Strict: both keys are required, the kind must be one of the three raw values exactly, and every window
    // must decode; one bad window fails the bucket.
    static std::optional<ScheduleBucket> fromJson(const QJsonValue& value, QString* error = nullptr);

    // A list of buckets, as a group stores it under "timeWindows".
    static QJsonArray listToJson(const std::vector<ScheduleBucket>& buckets);
    // Fails the whole list on the first bucket that does not decode.
    static std::optional<std::vector<ScheduleBucket>> listFromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const ScheduleBucket&) const = default;
};

}  // namespace plumloft
