#include "shared-contracts/device_configuration.h"

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

QString rawValue(RequiredAppMatchStatus status) {
    switch (status) {
    case RequiredAppMatchStatus::matched:
        return QStringLiteral("matched");
    case RequiredAppMatchStatus::notSelected:
        return QStringLiteral("notSelected");
    case RequiredAppMatchStatus::dontHaveApp:
        return QStringLiteral("dontHaveApp");
    }
    return QString();
}

std::optional<RequiredAppMatchStatus> requiredAppMatchStatusFromRawValue(const QString& text) {
    for (const auto status :
         {RequiredAppMatchStatus::matched, RequiredAppMatchStatus::notSelected, RequiredAppMatchStatus::dontHaveApp}) {
        if (rawValue(status) == text) {
            return status;
        }
    }
    return std::nullopt;
}

std::optional<DeviceConfiguration> DeviceConfiguration::fromJson(const QJsonObject& object, JsonDateStrategy dates,
                                                                 QString* error) {
    json::Reader reader(object);
    DeviceConfiguration configuration;
    configuration.messagesSelected = reader.requiredBoolean(QStringLiteral("messagesSelected"));
    records::present(reader, QStringLiteral("requiredAppsMatch"), true);
    const QJsonObject apps = reader.object(QStringLiteral("requiredAppsMatch"));
    for (auto it = apps.begin(); it != apps.end() && reader.ok(); ++it) {
        const auto status = it.value().isString() ? requiredAppMatchStatusFromRawValue(it.value().toString()) : std::nullopt;
        if (!status) {
            reader.fail(QStringLiteral("\"requiredAppsMatch.%1\" is not a known match status").arg(it.key()));
            break;
        }
        configuration.requiredAppsMatch.emplace(it.key(), *status);
    }
    configuration.updatedAt = readDate(reader, QStringLiteral("updatedAt"), dates, true).value_or(Date());
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return configuration;
}

OrderedJson DeviceConfiguration::toJson(JsonDateStrategy dates) const {
    OrderedJson apps = OrderedJson::object();
    for (const auto& [app, status] : requiredAppsMatch) {
        apps.insert(app, rawValue(status));
    }
    return OrderedJson::object()
        .insert(QStringLiteral("messagesSelected"), messagesSelected)
        .insert(QStringLiteral("requiredAppsMatch"), apps)
        .insert(QStringLiteral("updatedAt"), encodeDate(updatedAt, dates));
}

}  // namespace plumloft
