#include "shared-core/daily_pulse_state_snapshot.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<DailyPulseStateSnapshot> DailyPulseStateSnapshot::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    DailyPulseStateSnapshot snapshot;
    snapshot.configured = records::readIntegerMap(reader, QStringLiteral("configured"), true);
    snapshot.sealMethod = reader.optionalString(QStringLiteral("sealMethod"));
    snapshot.obVariant = reader.optionalString(QStringLiteral("obVariant"));
    snapshot.pauseSecondsMin = reader.optionalInt64(QStringLiteral("pauseSecondsMin"));
    snapshot.pauseSecondsMax = reader.optionalInt64(QStringLiteral("pauseSecondsMax"));
    snapshot.sampledDay = reader.requiredString(QStringLiteral("sampledDay"));
    snapshot.classifierSchema = reader.optionalInt64(QStringLiteral("classifierSchema"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return snapshot;
}

OrderedJson DailyPulseStateSnapshot::toJson() const {
    OrderedJson configuredObject = OrderedJson::object();
    for (const auto& [name, value] : configured) {
        configuredObject.insert(name, value);
    }
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("configured"), configuredObject);
    json.insertOptional(QStringLiteral("sealMethod"), sealMethod);
    json.insertOptional(QStringLiteral("obVariant"), obVariant);
    json.insertOptional(QStringLiteral("pauseSecondsMin"), pauseSecondsMin);
    json.insertOptional(QStringLiteral("pauseSecondsMax"), pauseSecondsMax);
    json.insert(QStringLiteral("sampledDay"), sampledDay);
    json.insertOptional(QStringLiteral("classifierSchema"), classifierSchema);
    return json;
}

}  // namespace plumloft
