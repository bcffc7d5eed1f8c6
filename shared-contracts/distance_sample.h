#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "platform/foundation/date.h"
#include "shared-contracts/json_date_strategy.h"
#include "shared-contracts/ordered_json.h"

namespace plumloft {

// One ranging observation of a member device.
struct DistanceSample {
    Date ts;
    double distance = 0;
    double rssi = 0;  // dBm

    static std::optional<DistanceSample> fromJson(const QJsonObject& object,
                                                  JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate,
                                                  QString* error = nullptr);
    OrderedJson toJson(JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate) const;
    friend bool operator==(const DistanceSample&, const DistanceSample&) = default;
};

}  // namespace plumloft
