#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// The latest ranging figures of the phone, as the phone application's processes hand them to each other.
struct KivoCrossProcessLocationData {
    // The record's keys, public so that callers can address single entries; in the order they are written.
    enum class CodingKeys {
        timestamp,
        filteredDistance,
        reactiveFilteredDistance,
        isMoving,
        isInRange,
        isWithinBoundary,
        recentMedianRSSI,
        kalmanFilteredDistance,
    };
    static QString rawValue(CodingKeys key);
    static std::optional<CodingKeys> codingKeyFromRawValue(const QString& text);
    static const std::vector<CodingKeys>& allCodingKeys();

    double timestamp = 0;  // seconds, a plain number
    std::optional<double> filteredDistance;
    std::optional<double> reactiveFilteredDistance;
    bool isMoving = false;
    std::optional<double> kalmanFilteredDistance;
    std::optional<bool> isInRange;         // three states: true, false, unknown
    std::optional<bool> isWithinBoundary;  // three states
    std::optional<double> recentMedianRSSI;

    // "timestamp" and "isMoving" are required.
    static std::optional<KivoCrossProcessLocationData> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const KivoCrossProcessLocationData&, const KivoCrossProcessLocationData&) = default;
};

}  // namespace plumloft
