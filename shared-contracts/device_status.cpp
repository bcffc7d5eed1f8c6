#include "shared-contracts/device_status.h"

#include <array>

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {
namespace {

const std::array<std::pair<DeviceStatusValue, const char*>, 4> kValues = {{
    {DeviceStatusValue::inside, "inside"},
    {DeviceStatusValue::outside, "outside"},
    {DeviceStatusValue::bluetoothDisabled, "bluetoothDisabled"},
    {DeviceStatusValue::screentimeDisabled, "screentimeDisabled"},
}};

const std::array<std::pair<DeviceStatusTrigger, const char*>, 5> kTriggers = {{
    {DeviceStatusTrigger::heartbeat, "heartbeat"},
    {DeviceStatusTrigger::appForeground, "appForeground"},
    {DeviceStatusTrigger::bluetoothChange, "bluetoothChange"},
    {DeviceStatusTrigger::settingsSave, "settingsSave"},
    {DeviceStatusTrigger::manual, "manual"},
}};

}  // namespace

QString rawValue(DeviceStatusValue value) {
    for (const auto& [entry, name] : kValues) {
        if (entry == value) {
            return QString::fromLatin1(name);
        }
    }
    return QString();
}

std::optional<DeviceStatusValue> deviceStatusValueFromRawValue(const QString& text) {
    for (const auto& [entry, name] : kValues) {
        if (text == QLatin1String(name)) {
            return entry;
        }
    }
    return std::nullopt;
}

DeviceStatusValue deriveDeviceStatusValue(bool screentimeDisabled, bool bluetoothDisabled, bool inRange) {
    if (screentimeDisabled) {
        return DeviceStatusValue::screentimeDisabled;
    }
    if (bluetoothDisabled) {
        return DeviceStatusValue::bluetoothDisabled;
    }
    return inRange ? DeviceStatusValue::inside : DeviceStatusValue::outside;
}

QString rawValue(DeviceStatusTrigger trigger) {
    for (const auto& [entry, name] : kTriggers) {
        if (entry == trigger) {
            return QString::fromLatin1(name);
        }
    }
    return QString();
}

std::optional<DeviceStatusTrigger> deviceStatusTriggerFromRawValue(const QString& text) {
    for (const auto& [entry, name] : kTriggers) {
        if (text == QLatin1String(name)) {
            return entry;
        }
    }
    return std::nullopt;
}

std::optional<DeviceStatus> DeviceStatus::fromJson(const QJsonObject& object, JsonDateStrategy dates, QString* error) {
    json::Reader reader(object);
    DeviceStatus status;
    const QString value = reader.requiredString(QStringLiteral("value"));
    if (reader.ok()) {
        if (const auto parsed = deviceStatusValueFromRawValue(value)) {
            status.value = *parsed;
        } else {
            reader.fail(QStringLiteral("\"value\" holds the unknown presence \"%1\"").arg(value));
        }
    }
    const QString trigger = reader.requiredString(QStringLiteral("trigger"));
    if (reader.ok()) {
        if (const auto parsed = deviceStatusTriggerFromRawValue(trigger)) {
            status.trigger = *parsed;
        } else {
            reader.fail(QStringLiteral("\"trigger\" holds the unknown trigger \"%1\"").arg(trigger));
        }
    }
    status.lastSeen = readDate(reader, QStringLiteral("lastSeen"), dates, true).value_or(Date());
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return status;
}

OrderedJson DeviceStatus::toJson(JsonDateStrategy dates) const {
    return OrderedJson::object()
        .insert(QStringLiteral("value"), rawValue(value))
        .insert(QStringLiteral("trigger"), rawValue(trigger))
        .insert(QStringLiteral("lastSeen"), encodeDate(lastSeen, dates));
}

}  // namespace plumloft
