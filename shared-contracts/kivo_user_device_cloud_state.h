#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "shared-contracts/device_configuration.h"
#include "shared-contracts/device_status.h"

namespace plumloft {

// The part of a member device's state that is stored in the cloud.
struct KivoUserDeviceCloudState {
    DeviceStatus status;
    DeviceConfiguration configuration;

    static std::optional<KivoUserDeviceCloudState> fromJson(const QJsonObject& object,
                                                            JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate,
                                                            QString* error = nullptr);
    OrderedJson toJson(JsonDateStrategy dates = JsonDateStrategy::secondsSinceReferenceDate) const;
    friend bool operator==(const KivoUserDeviceCloudState&, const KivoUserDeviceCloudState&) = default;
};

}  // namespace plumloft
