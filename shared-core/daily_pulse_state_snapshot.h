#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// A sample of the phone side's configuration taken on one day; the caller keeps them by day key.
struct DailyPulseStateSnapshot {
    std::map<QString, qint64> configured;  // reported as "c_" + name
    std::optional<QString> sealMethod;
    std::optional<QString> obVariant;
    std::optional<qint64> pauseSecondsMin;
    std::optional<qint64> pauseSecondsMax;
    QString sampledDay;  // the day key the sample was taken on
    std::optional<qint64> classifierSchema;

    // "configured" and "sampledDay" are required; the others may be missing or null.
    static std::optional<DailyPulseStateSnapshot> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const DailyPulseStateSnapshot&, const DailyPulseStateSnapshot&) = default;
};

}  // namespace plumloft
