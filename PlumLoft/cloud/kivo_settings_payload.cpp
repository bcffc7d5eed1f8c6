#include "PlumLoft/cloud/kivo_settings_payload.h"

#include <QJsonArray>

#include "PlumLoft/cloud/kivo_document_fields.h"
#include "platform/foundation/json.h"

namespace plumloft {
namespace {

// Reads one section; its Reader fails on a plain field of the wrong type.
template <typename Payload, typename Fill>
std::optional<Payload> readSection(const QJsonValue& value, Fill fill) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    json::Reader reader(value.toObject());
    Payload payload;
    fill(reader, payload);
    if (!reader.ok()) {
        return std::nullopt;
    }
    return payload;
}

// A Boolean that may be stored as a whole number (non-zero is true); anything else reads as absent and never
// fails its section.
std::optional<bool> flexibleBool(const json::Reader& reader, const QString& key) {
    const QJsonValue value = reader.object().value(key);
    if (value.isBool()) {
        return value.toBool();
    }
    if (const auto number = json::toInt64(value)) {
        return *number != 0;
    }
    return std::nullopt;
}

std::optional<std::vector<QString>> plainStrings(json::Reader& reader, const QString& key) {
    if (!reader.has(key)) {
        return std::nullopt;
    }
    std::vector<QString> values;
    for (const QJsonValue& element : reader.array(key)) {
        if (!element.isString()) {
            reader.fail(QStringLiteral("\"%1\" holds a value that is not a string").arg(key));
            return std::nullopt;
        }
        values.push_back(element.toString());
    }
    return values;
}

// A list of windows; any window that fails fails the list.
std::optional<std::vector<ScheduleInterval>> intervalList(const QJsonValue& value) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    std::vector<ScheduleInterval> intervals;
    for (const QJsonValue& element : value.toArray()) {
        auto interval = ScheduleInterval::fromJson(element);
        if (!interval) {
            return std::nullopt;
        }
        intervals.push_back(std::move(*interval));
    }
    return intervals;
}

std::optional<std::vector<ScheduleInterval>> plainIntervals(json::Reader& reader, const QString& key) {
    if (!reader.has(key)) {
        return std::nullopt;
    }
    auto intervals = intervalList(reader.object().value(key));
    if (!intervals) {
        reader.fail(QStringLiteral("\"%1\" is not a list of windows").arg(key));
    }
    return intervals;
}

std::optional<std::vector<qint64>> integerList(const QJsonValue& value) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    std::vector<qint64> numbers;
    for (const QJsonValue& element : value.toArray()) {
        const auto number = json::toInt64(element);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

void put(QJsonObject& object, const QString& key, const std::optional<bool>& value) {
    if (value) {
        object.insert(key, *value);
    }
}

void put(QJsonObject& object, const QString& key, const std::optional<qint64>& value) {
    if (value) {
        object.insert(key, *value);
    }
}

void put(QJsonObject& object, const QString& key, const std::optional<double>& value) {
    if (value) {
        object.insert(key, *value);
    }
}

void put(QJsonObject& object, const QString& key, const std::optional<QString>& value) {
    if (value) {
        object.insert(key, *value);
    }
}

void put(QJsonObject& object, const QString& key, const std::optional<std::vector<QString>>& values) {
    if (values) {
        QJsonArray array;
        for (const QString& value : *values) {
            array.append(value);
        }
        object.insert(key, array);
    }
}

void put(QJsonObject& object, const QString& key, const std::optional<std::vector<qint64>>& values) {
    if (values) {
        QJsonArray array;
        for (const qint64 value : *values) {
            array.append(value);
        }
        object.insert(key, array);
    }
}

void put(QJsonObject& object, const QString& key, const std::optional<std::vector<ScheduleInterval>>& values) {
    if (values) {
        QJsonArray array;
        for (const ScheduleInterval& value : *values) {
            array.append(value.toJson());
        }
        object.insert(key, array);
    }
}

template <typename Section>
void putSection(QJsonObject& object, const QString& key, const std::optional<Section>& section) {
    if (section) {
        object.insert(key, section->toJson());
    }
}

// A missing or null section is absent; a present one that fails gives `failed`.
template <typename Section>
std::optional<Section> section(const QJsonObject& object, const QString& key, bool* failed) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    auto read = Section::fromJson(value);
    if (!read) {
        *failed = true;
    }
    return read;
}

}  // namespace

QJsonObject RadiusPayload::toJson() const {
    QJsonObject object;
    put(object, QStringLiteral("mode"), mode);
    put(object, QStringLiteral("transitionWindow"), transitionWindow);
    put(object, QStringLiteral("customRangeMeters"), customRangeMeters);
    return object;
}

std::optional<RadiusPayload> RadiusPayload::fromJson(const QJsonValue& value) {
    return readSection<RadiusPayload>(value, [](json::Reader& reader, RadiusPayload& payload) {
        payload.mode = reader.optionalString(QStringLiteral("mode"));
        payload.transitionWindow = reader.optionalNumber(QStringLiteral("transitionWindow"));
        payload.customRangeMeters = reader.optionalNumber(QStringLiteral("customRangeMeters"));
    });
}

QJsonObject BlockingPayload::toJson() const {
    QJsonObject object;
    put(object, QStringLiteral("blockMessages"), blockMessages);
    put(object, QStringLiteral("blockAdultSites"), blockAdultSites);
    put(object, QStringLiteral("customWebsites"), customWebsites);
    put(object, QStringLiteral("allowAllWebsites"), allowAllWebsites);
    put(object, QStringLiteral("awayScope"), awayScope);
    return object;
}

std::optional<BlockingPayload> BlockingPayload::fromJson(const QJsonValue& value) {
    return readSection<BlockingPayload>(value, [](json::Reader& reader, BlockingPayload& payload) {
        payload.blockMessages = flexibleBool(reader, QStringLiteral("blockMessages"));
        payload.blockAdultSites = flexibleBool(reader, QStringLiteral("blockAdultSites"));
        payload.customWebsites = plainStrings(reader, QStringLiteral("customWebsites"));
        payload.allowAllWebsites = flexibleBool(reader, QStringLiteral("allowAllWebsites"));
        payload.awayScope = reader.optionalString(QStringLiteral("awayScope"));
        if (payload.awayScope) {
            return;
        }
        // The earlier name, read only when the current one is missing.
        const auto enforcement = reader.optionalString(QStringLiteral("awayEnforcement"));
        if (enforcement) {
            if (*enforcement == QLatin1String("block")) {
                payload.awayScope = QStringLiteral("everywhere");
            } else if (*enforcement == QLatin1String("groupsOnly")) {
                payload.awayScope = QStringLiteral("nearby");
            }
        }
    });
}

QJsonObject SchedulePayload::toJson() const {
    QJsonObject object;
    put(object, QStringLiteral("blockIntervals"), blockIntervals);
    put(object, QStringLiteral("breakIntervals"), breakIntervals);
    return object;
}

std::optional<SchedulePayload> SchedulePayload::fromJson(const QJsonValue& value) {
    return readSection<SchedulePayload>(value, [](json::Reader& reader, SchedulePayload& payload) {
        payload.blockIntervals = plainIntervals(reader, QStringLiteral("blockIntervals"));
        payload.breakIntervals = plainIntervals(reader, QStringLiteral("breakIntervals"));
    });
}

QJsonObject SharingPayload::toJson() const {
    QJsonObject object;
    put(object, QStringLiteral("publicMode"), publicMode);
    put(object, QStringLiteral("disableLeaveNotifications"), disableLeaveNotifications);
    return object;
}

std::optional<SharingPayload> SharingPayload::fromJson(const QJsonValue& value) {
    return readSection<SharingPayload>(value, [](json::Reader& reader, SharingPayload& payload) {
        payload.publicMode = reader.optionalBoolean(QStringLiteral("publicMode"));
        payload.disableLeaveNotifications = reader.optionalBoolean(QStringLiteral("disableLeaveNotifications"));
    });
}

QJsonObject ControlPayload::toJson() const {
    QJsonObject object;
    put(object, QStringLiteral("isDisabled"), isDisabled);
    put(object, QStringLiteral("isDisabledUntil"), isDisabledUntil);
    put(object, QStringLiteral("lockSettings"), lockSettings);
    put(object, QStringLiteral("lockType"), lockType);
    put(object, QStringLiteral("lockPasscode"), lockPasscode);
    put(object, QStringLiteral("lockTimerSeconds"), lockTimerSeconds);
    put(object, QStringLiteral("lockEmergencyUnlockIndex"), lockEmergencyUnlockIndex);
    put(object, QStringLiteral("blockBluetoothOffMode"), blockBluetoothOffMode);
    return object;
}

std::optional<ControlPayload> ControlPayload::fromJson(const QJsonValue& value) {
    return readSection<ControlPayload>(value, [](json::Reader& reader, ControlPayload& payload) {
        payload.isDisabled = flexibleBool(reader, QStringLiteral("isDisabled"));
        payload.isDisabledUntil = reader.optionalInt64(QStringLiteral("isDisabledUntil"));
        payload.lockSettings = flexibleBool(reader, QStringLiteral("lockSettings"));
        payload.lockType = reader.optionalString(QStringLiteral("lockType"));
        payload.lockPasscode = reader.optionalString(QStringLiteral("lockPasscode"));
        payload.lockTimerSeconds = reader.optionalInt64(QStringLiteral("lockTimerSeconds"));
        payload.lockEmergencyUnlockIndex = reader.optionalInt64(QStringLiteral("lockEmergencyUnlockIndex"));
        payload.blockBluetoothOffMode = reader.optionalString(QStringLiteral("blockBluetoothOffMode"));
    });
}

QJsonObject FocusPayload::toJson() const {
    QJsonObject object;
    put(object, QStringLiteral("enabled"), enabled);
    put(object, QStringLiteral("holds"), holds);
    put(object, QStringLiteral("lengths"), lengths);
    put(object, QStringLiteral("offerOnArrival"), offerOnArrival);
    put(object, QStringLiteral("stopOnLeave"), stopOnLeave);
    put(object, QStringLiteral("stopOnHold"), stopOnHold);
    return object;
}

std::optional<FocusPayload> FocusPayload::fromJson(const QJsonValue& value) {
    return readSection<FocusPayload>(value, [](json::Reader& reader, FocusPayload& payload) {
        const QJsonObject& object = reader.object();
        // Forgiving: a wrong type leaves the key absent and the section standing.
        const auto intervals = intervalList(object.value(QStringLiteral("intervals")));
        payload.lengths = integerList(object.value(QStringLiteral("lengths")));
        payload.enabled = flexibleBool(reader, QStringLiteral("enabled"));
        payload.holds = flexibleBool(reader, QStringLiteral("holds"));
        payload.offerOnArrival = flexibleBool(reader, QStringLiteral("offerOnArrival"));
        payload.stopOnLeave = flexibleBool(reader, QStringLiteral("stopOnLeave"));
        payload.stopOnHold = flexibleBool(reader, QStringLiteral("stopOnHold"));
        if (!payload.enabled && intervals) {
            // Earlier versions enabled focus by listing focus windows.
            payload.enabled = !intervals->empty();
        }
    });
}

QJsonObject KivoSettingsPayload::toJson() const {
    QJsonObject object;
    putSection(object, QStringLiteral("radius"), radius);
    putSection(object, QStringLiteral("blocking"), blocking);
    putSection(object, QStringLiteral("schedule"), schedule);
    putSection(object, QStringLiteral("sharing"), sharing);
    putSection(object, QStringLiteral("control"), control);
    putSection(object, QStringLiteral("focus"), focus);
    return object;
}

std::optional<KivoSettingsPayload> KivoSettingsPayload::fromJson(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    KivoSettingsPayload payload;
    bool failed = false;
    payload.radius = section<RadiusPayload>(object, QStringLiteral("radius"), &failed);
    payload.blocking = section<BlockingPayload>(object, QStringLiteral("blocking"), &failed);
    payload.control = section<ControlPayload>(object, QStringLiteral("control"), &failed);
    if (failed) {
        return std::nullopt;
    }
    bool ignored = false;
    payload.schedule = section<SchedulePayload>(object, QStringLiteral("schedule"), &ignored);
    payload.sharing = section<SharingPayload>(object, QStringLiteral("sharing"), &ignored);
    payload.focus = section<FocusPayload>(object, QStringLiteral("focus"), &ignored);
    return payload;
}

std::optional<KivoSettingsPayload> KivoSettingsPayload::fromSettingsMap(const QVariantMap& settings) {
    const auto object = kivofields::jsonObject(settings);
    if (!object) {
        return std::nullopt;
    }
    return fromJson(*object);
}

}  // namespace plumloft
