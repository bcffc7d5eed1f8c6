#include "shared-contracts/distance_sample.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<DistanceSample> DistanceSample::fromJson(const QJsonObject& object, JsonDateStrategy dates, QString* error) {
    json::Reader reader(object);
    DistanceSample sample;
    sample.ts = readDate(reader, QStringLiteral("ts"), dates, true).value_or(Date());
    sample.distance = reader.requiredNumber(QStringLiteral("distance"));
    sample.rssi = reader.requiredNumber(QStringLiteral("rssi"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return sample;
}

OrderedJson DistanceSample::toJson(JsonDateStrategy dates) const {
    return OrderedJson::object()
        .insert(QStringLiteral("ts"), encodeDate(ts, dates))
        .insert(QStringLiteral("distance"), distance)
        .insert(QStringLiteral("rssi"), rssi);
}

}  // namespace plumloft
