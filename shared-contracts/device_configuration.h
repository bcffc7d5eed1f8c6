#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>

#include "platform/foundation/date.h"
#include "shared-contracts/json_date_strategy.h"
#include "shared-contracts/ordered_json.h"

namespace plumloft {

// Whether a required app is present on a member device.
enum class RequiredAppMatchStatus { matched, notSelected, dontHaveApp };
QString rawValue(RequiredAppMatchStatus status);
std::optional<RequiredAppMatchStatus> requiredAppMatchStatusFromRawValue(const QString& text);

// A member device's configuration as the cloud model keeps it.
struct DeviceConfiguration {
    bool messagesSelected = false;
    std::map<QString, RequiredAppMatchStatus> requiredAppsMatch;  // by app identifier
    Date updatedAt;

    // All three keys are required; an unknown status string fails the record.
    static std::optional<DeviceConfiguration> fromJson(const QJsonObject& object,
                                                       JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate,
                                                       QString* error = nullptr);
    OrderedJson toJson(JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate) const;
    friend bool operator==(const DeviceConfiguration&, const DeviceConfiguration&) = default;
};

}  // namespace plumloft
