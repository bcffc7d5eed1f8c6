#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "platform/foundation/date.h"
#include "shared-contracts/json_date_strategy.h"
#include "shared-contracts/ordered_json.h"

namespace plumloft {

// A member device's presence at its Kivo.
enum class DeviceStatusValue { inside, outside, bluetoothDisabled, screentimeDisabled };
QString rawValue(DeviceStatusValue value);
std::optional<DeviceStatusValue> deviceStatusValueFromRawValue(const QString& text);
// Screen time off wins over Bluetooth off, which wins over the range.
DeviceStatusValue deriveDeviceStatusValue(bool screentimeDisabled, bool bluetoothDisabled, bool inRange);

// What caused a presence report.
enum class DeviceStatusTrigger { heartbeat, appForeground, bluetoothChange, settingsSave, manual };
QString rawValue(DeviceStatusTrigger trigger);
std::optional<DeviceStatusTrigger> deviceStatusTriggerFromRawValue(const QString& text);

// A presence report of one member device, as the cloud model keeps it.
struct DeviceStatus {
    DeviceStatusValue value = DeviceStatusValue::outside;
    DeviceStatusTrigger trigger = DeviceStatusTrigger::heartbeat;
    Date lastSeen;

    // All three keys are required; an unknown raw string fails the record.
    static std::optional<DeviceStatus> fromJson(const QJsonObject& object,
                                                JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate,
                                                QString* error = nullptr);
    OrderedJson toJson(JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate) const;
    friend bool operator==(const DeviceStatus&, const DeviceStatus&) = default;
};

}  // namespace plumloft
