#include "shared-contracts/kivo_user_device_runtime_state.h"

#include <QJsonArray>

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<KivoUserDeviceRuntimeState> KivoUserDeviceRuntimeState::fromJson(const QJsonObject& object, JsonDateStrategy dates,
                                                                               QString* error) {
    json::Reader reader(object);
    KivoUserDeviceRuntimeState state;
    state.kivoId = reader.requiredString(QStringLiteral("kivoId"));
    state.userDeviceId = reader.requiredString(QStringLiteral("userDeviceId"));
    const auto status = records::readRecord<DeviceStatus>(reader, QStringLiteral("status"), true, dates);
    const auto configuration = records::readRecord<DeviceConfiguration>(reader, QStringLiteral("configuration"), true, dates);
    state.lastSignalSeen = readDate(reader, QStringLiteral("lastSignalSeen"), dates, false);
    state.lastRSSI = reader.optionalNumber(QStringLiteral("lastRSSI"));
    state.lastFilteredDistance = reader.optionalNumber(QStringLiteral("lastFilteredDistance"));
    state.reactiveFilteredDistance = reader.optionalNumber(QStringLiteral("reactiveFilteredDistance"));
    records::present(reader, QStringLiteral("recentBinnedSamples"), true);
    const QJsonArray samples = reader.array(QStringLiteral("recentBinnedSamples"));
    for (int i = 0; i < samples.size() && reader.ok(); ++i) {
        QString sampleError;
        const auto sample =
            samples[i].isObject() ? DistanceSample::fromJson(samples[i].toObject(), dates, &sampleError) : std::nullopt;
        if (!sample) {
            reader.fail(QStringLiteral("recentBinnedSamples[%1]: %2")
                            .arg(i)
                            .arg(sampleError.isEmpty() ? QStringLiteral("not an object") : sampleError));
            break;
        }
        state.recentBinnedSamples.push_back(*sample);
    }
    state.withinBoundary = reader.optionalBoolean(QStringLiteral("withinBoundary"));
    state.recentMedianRSSI = reader.optionalNumber(QStringLiteral("recentMedianRSSI"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    state.status = *status;
    state.configuration = *configuration;
    return state;
}

OrderedJson KivoUserDeviceRuntimeState::toJson(JsonDateStrategy dates) const {
    OrderedJson samples = OrderedJson::array();
    for (const DistanceSample& sample : recentBinnedSamples) {
        samples.append(sample.toJson(dates));
    }
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("kivoId"), kivoId)
        .insert(QStringLiteral("userDeviceId"), userDeviceId)
        .insert(QStringLiteral("status"), status.toJson(dates))
        .insert(QStringLiteral("configuration"), configuration.toJson(dates));
    if (lastSignalSeen) {
        json.insert(QStringLiteral("lastSignalSeen"), encodeDate(*lastSignalSeen, dates));
    }
    json.insertOptional(QStringLiteral("lastRSSI"), lastRSSI);
    json.insertOptional(QStringLiteral("lastFilteredDistance"), lastFilteredDistance);
    json.insertOptional(QStringLiteral("reactiveFilteredDistance"), reactiveFilteredDistance);
    json.insert(QStringLiteral("recentBinnedSamples"), samples);
    json.insertOptional(QStringLiteral("withinBoundary"), withinBoundary);
    json.insertOptional(QStringLiteral("recentMedianRSSI"), recentMedianRSSI);
    return json;
}

}  // namespace plumloft
