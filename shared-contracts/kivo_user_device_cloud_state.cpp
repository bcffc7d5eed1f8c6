#include "shared-contracts/kivo_user_device_cloud_state.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<KivoUserDeviceCloudState> KivoUserDeviceCloudState::fromJson(const QJsonObject& object, JsonDateStrategy dates,
                                                                           QString* error) {
    json::Reader reader(object);
    const auto status = records::readRecord<DeviceStatus>(reader, QStringLiteral("status"), true, dates);
    const auto configuration = records::readRecord<DeviceConfiguration>(reader, QStringLiteral("configuration"), true, dates);
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return KivoUserDeviceCloudState{*status, *configuration};
}

OrderedJson KivoUserDeviceCloudState::toJson(JsonDateStrategy dates) const {
    return OrderedJson::object()
        .insert(QStringLiteral("status"), status.toJson(dates))
        .insert(QStringLiteral("configuration"), configuration.toJson(dates));
}

}  // namespace plumloft
