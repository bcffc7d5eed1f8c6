#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "shared-contracts/device_configuration.h"
#include "shared-contracts/device_status.h"
#include "shared-contracts/distance_sample.h"
#include "shared-contracts/kivo_user_device_cloud_state.h"

namespace plumloft {

// Everything the phone application knows about one member device of one Kivo.
struct KivoUserDeviceRuntimeState {
    QString kivoId;
    QString userDeviceId;
    DeviceStatus status;
    DeviceConfiguration configuration;
    std::optional<Date> lastSignalSeen;
    std::optional<double> lastRSSI;
    std::optional<double> lastFilteredDistance;
    std::optional<double> reactiveFilteredDistance;
    std::vector<DistanceSample> recentBinnedSamples;  // always written, may be empty
    std::optional<bool> withinBoundary;               // three states
    std::optional<double> recentMedianRSSI;

    bool isInside() const { return status.value == DeviceStatusValue::inside; }
    bool isBluetoothDisabled() const { return status.value == DeviceStatusValue::bluetoothDisabled; }
    bool isScreentimeDisabled() const { return status.value == DeviceStatusValue::screentimeDisabled; }
    bool messagesSelected() const { return configuration.messagesSelected; }
    const std::map<QString, RequiredAppMatchStatus>& requiredAppsMatch() const { return configuration.requiredAppsMatch; }
    Date configurationUpdatedAt() const { return configuration.updatedAt; }
    Date lastSeen() const { return status.lastSeen; }
    KivoUserDeviceCloudState cloudState() const { return {status, configuration}; }

    static std::optional<KivoUserDeviceRuntimeState> fromJson(
        const QJsonObject& object, JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate,
        QString* error = nullptr);
    OrderedJson toJson(JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate) const;
    friend bool operator==(const KivoUserDeviceRuntimeState&, const KivoUserDeviceRuntimeState&) = default;
};

}  // namespace plumloft
