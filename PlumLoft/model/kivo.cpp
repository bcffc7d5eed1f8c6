#include "PlumLoft/model/kivo.h"

#include <QJsonArray>
#include <cmath>

#include "PlumLoft/model/record_json.h"
#include "platform/foundation/json.h"

namespace plumloft {
namespace {

template <typename Enum, size_t N>
std::optional<Enum> fromRawValue(const std::array<Enum, N>& all, const QString& text) {
    for (const Enum value : all) {
        if (rawValue(value) == text) {
            return value;
        }
    }
    return std::nullopt;
}

// The elements of an optional array key, each read by `readElement`; a wrong type anywhere fails the reader.
template <typename T, typename ReadElement>
std::optional<std::vector<T>> optionalArray(json::Reader& reader, const QString& key, ReadElement readElement) {
    if (!reader.has(key)) {
        return std::nullopt;
    }
    const QJsonArray array = reader.array(key);
    std::vector<T> values;
    values.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString error;
        std::optional<T> value = readElement(array.at(i), &error);
        if (!value) {
            reader.fail(QStringLiteral("\"%1\"[%2]: %3").arg(key).arg(i).arg(error));
            return std::nullopt;
        }
        values.push_back(std::move(*value));
    }
    return values;
}

template <typename T, typename ReadElement>
std::vector<T> requiredArray(json::Reader& reader, const QString& key, ReadElement readElement) {
    if (!reader.has(key)) {
        reader.fail(QStringLiteral("missing \"%1\"").arg(key));
        return {};
    }
    return optionalArray<T>(reader, key, readElement).value_or(std::vector<T>{});
}

std::optional<QString> readString(const QJsonValue& value, QString* error) {
    if (!value.isString()) {
        record_json::setError(error, QStringLiteral("not a string"));
        return std::nullopt;
    }
    return value.toString();
}

std::optional<qint64> readInteger(const QJsonValue& value, QString* error) {
    const auto number = json::toInt64(value);
    if (!number) {
        record_json::setError(error, QStringLiteral("not an integer"));
    }
    return number;
}

std::optional<KivoFocusSession> optionalSession(json::Reader& reader, const QString& key) {
    if (!reader.has(key)) {
        return std::nullopt;
    }
    QString error;
    auto session = KivoFocusSession::fromJson(reader.object().value(key), &error);
    if (!session) {
        reader.fail(QStringLiteral("\"%1\": %2").arg(key, error));
    }
    return session;
}

template <typename T, typename Write>
QJsonArray jsonArray(const std::vector<T>& values, Write write) {
    QJsonArray array;
    for (const T& value : values) {
        array.append(write(value));
    }
    return array;
}

QJsonArray stringArray(const std::vector<QString>& values) {
    return jsonArray(values, [](const QString& value) { return QJsonValue(value); });
}

QJsonArray appArray(const std::vector<BlockedAppInfo>& apps) {
    return jsonArray(apps, [](const BlockedAppInfo& app) { return QJsonValue(app.toJson()); });
}

QJsonArray intervalArray(const std::vector<ScheduleInterval>& intervals) {
    return jsonArray(intervals, [](const ScheduleInterval& interval) { return QJsonValue(interval.toJson()); });
}

template <typename T, typename Convert>
void putOptional(QJsonObject& object, const QString& key, const std::optional<T>& value, Convert convert) {
    if (value) {
        object.insert(key, convert(*value));
    }
}

void putOptional(QJsonObject& object, const QString& key, const std::optional<qint64>& value) {
    putOptional(object, key, value, [](qint64 number) { return QJsonValue(number); });
}

}  // namespace

// --- Enums ---

QString rawValue(KivoMacMode mode) {
    return mode == KivoMacMode::outside ? QStringLiteral("outside") : QStringLiteral("inside");
}

QString rawValue(KivoMacAwayScope scope) {
    return scope == KivoMacAwayScope::nearby ? QStringLiteral("nearby") : QStringLiteral("everywhere");
}

QString rawValue(KivoBluetoothOffMode mode) {
    switch (mode) {
    case KivoBluetoothOffMode::keepState:
        return QStringLiteral("keepState");
    case KivoBluetoothOffMode::alwaysBlock:
        return QStringLiteral("alwaysLock");
    case KivoBluetoothOffMode::stopBlocking:
        return QStringLiteral("disable");
    }
    return {};
}

QString rawValue(KivoLockType type) {
    switch (type) {
    case KivoLockType::kivo:
        return QStringLiteral("kivo");
    case KivoLockType::passcode:
        return QStringLiteral("passcode");
    case KivoLockType::timer:
        return QStringLiteral("timer");
    }
    return {};
}

QString rawValue(RangePreset preset) {
    switch (preset) {
    case RangePreset::table:
        return QStringLiteral("table");
    case RangePreset::room:
        return QStringLiteral("room");
    case RangePreset::roomLarge:
        return QStringLiteral("roomLarge");
    case RangePreset::building:
        return QStringLiteral("building");
    }
    return {};
}

std::optional<KivoMacMode> kivoMacModeFromRawValue(const QString& text) {
    return fromRawValue(kAllKivoMacModes, text);
}

std::optional<KivoMacAwayScope> kivoMacAwayScopeFromRawValue(const QString& text) {
    return fromRawValue(kAllKivoMacAwayScopes, text);
}

std::optional<KivoBluetoothOffMode> kivoBluetoothOffModeFromRawValue(const QString& text) {
    return fromRawValue(kAllKivoBluetoothOffModes, text);
}

std::optional<KivoLockType> kivoLockTypeFromRawValue(const QString& text) {
    return fromRawValue(kAllKivoLockTypes, text);
}

std::optional<RangePreset> rangePresetFromRawValue(const QString& text) {
    return fromRawValue(kAllRangePresets, text);
}

double meters(RangePreset preset) {
    switch (preset) {
    case RangePreset::table:
        return 1.0;
    case RangePreset::room:
        return 2.4;
    case RangePreset::roomLarge:
        return 4.0;
    case RangePreset::building:
        return 25.0;
    }
    return 2.4;
}

RangePreset nearestRangePreset(double radius) {
    // `!(radius > 0)` also catches NaN.
    if (!(radius > 0)) {
        return RangePreset::room;
    }
    RangePreset best = kAllRangePresets.front();
    for (const RangePreset preset : kAllRangePresets) {
        if (std::abs(radius - meters(preset)) < std::abs(radius - meters(best))) {
            best = preset;
        }
    }
    return best;
}

std::optional<KivoLockTimerOption> kivoLockTimerOption(qint64 seconds) {
    for (const KivoLockTimerOption option : kAllKivoLockTimerOptions) {
        if (static_cast<qint64>(option) == seconds) {
            return option;
        }
    }
    return std::nullopt;
}

const std::set<QString>& focusHoldsLocationTypes() {
    static const std::set<QString> types = {QStringLiteral("workspace"), QStringLiteral("classroom"),
                                            QStringLiteral("dinner_table"), QStringLiteral("living_room"),
                                            QStringLiteral("custom")};
    return types;
}

qint64 wholeSeconds(Date date) {
    const double seconds = std::trunc(date.timeIntervalSince1970());
    if (!std::isfinite(seconds)) {
        return 0;
    }
    return static_cast<qint64>(seconds);
}

// --- KivoFocusSession ---

QJsonObject KivoFocusSession::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("startedAt"), startedAt},
        {QStringLiteral("endsAt"), endsAt},
        {QStringLiteral("lengthMinutes"), lengthMinutes},
        {QStringLiteral("stopOnLeave"), stopOnLeave},
        {QStringLiteral("stopOnHold"), stopOnHold},
        {QStringLiteral("startedBy"), startedBy},
        {QStringLiteral("deviceId"), deviceId},
    };
    putOptional(object, QStringLiteral("endedAt"), endedAt);
    putOptional(object, QStringLiteral("unblocksAt"), unblocksAt);
    return object;
}

std::optional<KivoFocusSession> KivoFocusSession::fromJson(const QJsonValue& value, QString* error) {
    return record_json::decodeRecord<KivoFocusSession>(
        value, error, "focus session", [](json::Reader& reader, KivoFocusSession& session) {
            session.id = reader.requiredString(QStringLiteral("id"));
            session.startedAt = reader.requiredInt64(QStringLiteral("startedAt"));
            session.endsAt = reader.requiredInt64(QStringLiteral("endsAt"));
            session.lengthMinutes = reader.requiredInt64(QStringLiteral("lengthMinutes"));
            session.stopOnLeave = reader.requiredBoolean(QStringLiteral("stopOnLeave"));
            session.stopOnHold = reader.requiredBoolean(QStringLiteral("stopOnHold"));
            session.startedBy = reader.requiredString(QStringLiteral("startedBy"));
            session.deviceId = reader.requiredString(QStringLiteral("deviceId"));
            session.endedAt = reader.optionalInt64(QStringLiteral("endedAt"));
            session.unblocksAt = reader.optionalInt64(QStringLiteral("unblocksAt"));
        });
}

// --- Kivo ---

QJsonObject Kivo::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("modeRaw"), modeRaw},
        {QStringLiteral("radiusMeters"), radiusMeters},
        {QStringLiteral("isDisabled"), isDisabled},
        {QStringLiteral("apps"), appArray(apps)},
        {QStringLiteral("sites"), stringArray(sites)},
    };
    const auto text = [](const QString& value) { return QJsonValue(value); };
    const auto flag = [](bool value) { return QJsonValue(value); };
    putOptional(object, QStringLiteral("awayScopeRaw"), awayScopeRaw, text);
    putOptional(object, QStringLiteral("cloudDocId"), cloudDocId, text);
    putOptional(object, QStringLiteral("cloudSettingsVersion"), cloudSettingsVersion);
    putOptional(object, QStringLiteral("isCloudOwner"), isCloudOwner, flag);
    putOptional(object, QStringLiteral("blockBluetoothOffMode"), blockBluetoothOffMode, text);
    putOptional(object, QStringLiteral("lockSettings"), lockSettings, flag);
    putOptional(object, QStringLiteral("lockTypeRaw"), lockTypeRaw, text);
    putOptional(object, QStringLiteral("lockPasscode"), lockPasscode, text);
    putOptional(object, QStringLiteral("lockTimerSeconds"), lockTimerSeconds);
    putOptional(object, QStringLiteral("lockEmergencyUnlockIndex"), lockEmergencyUnlockIndex);
    putOptional(object, QStringLiteral("streakStartDate"), streakStartDate);
    putOptional(object, QStringLiteral("focusSession"), focusSession,
                [](const KivoFocusSession& session) { return QJsonValue(session.toJson()); });
    putOptional(object, QStringLiteral("pendingFocusStop"), pendingFocusStop,
                [](const KivoFocusSession& session) { return QJsonValue(session.toJson()); });
    putOptional(object, QStringLiteral("focusEnabledRaw"), focusEnabledRaw, flag);
    putOptional(object, QStringLiteral("focusHoldsRaw"), focusHoldsRaw, flag);
    putOptional(object, QStringLiteral("focusLengthsRaw"), focusLengthsRaw, [](const std::vector<qint64>& lengths) {
        return QJsonValue(jsonArray(lengths, [](qint64 length) { return QJsonValue(length); }));
    });
    putOptional(object, QStringLiteral("focusOfferOnArrival"), focusOfferOnArrival, flag);
    putOptional(object, QStringLiteral("focusStopOnLeave"), focusStopOnLeave, flag);
    putOptional(object, QStringLiteral("focusStopOnHold"), focusStopOnHold, flag);
    putOptional(object, QStringLiteral("publicMode"), publicMode, flag);
    putOptional(object, QStringLiteral("loftPhoneMode"), loftPhoneMode, flag);
    putOptional(object, QStringLiteral("whitelistedAppsRaw"), whitelistedAppsRaw,
                [](const std::vector<BlockedAppInfo>& values) { return QJsonValue(appArray(values)); });
    putOptional(object, QStringLiteral("allowAllWebsites"), allowAllWebsites, flag);
    putOptional(object, QStringLiteral("customWebsites"), customWebsites,
                [](const std::vector<QString>& values) { return QJsonValue(stringArray(values)); });
    putOptional(object, QStringLiteral("allowedSitesLocal"), allowedSitesLocal,
                [](const std::vector<QString>& values) { return QJsonValue(stringArray(values)); });
    putOptional(object, QStringLiteral("locationTypeRaw"), locationTypeRaw, text);
    putOptional(object, QStringLiteral("disabledUntil"), disabledUntil);
    putOptional(object, QStringLiteral("blockIntervalsRaw"), blockIntervalsRaw,
                [](const std::vector<ScheduleInterval>& values) { return QJsonValue(intervalArray(values)); });
    putOptional(object, QStringLiteral("breakIntervalsRaw"), breakIntervalsRaw,
                [](const std::vector<ScheduleInterval>& values) { return QJsonValue(intervalArray(values)); });
    return object;
}

std::optional<Kivo> Kivo::fromJson(const QJsonValue& value, QString* error) {
    return record_json::decodeRecord<Kivo>(value, error, "Kivo", [](json::Reader& reader, Kivo& kivo) {
        const auto readApp = [](const QJsonValue& element, QString* elementError) {
            return BlockedAppInfo::fromJson(element, elementError);
        };
        const auto readInterval = [](const QJsonValue& element, QString* elementError) {
            return ScheduleInterval::fromJson(element, elementError);
        };
        kivo.id = reader.requiredString(QStringLiteral("id"));
        kivo.name = reader.requiredString(QStringLiteral("name"));
        kivo.modeRaw = reader.requiredString(QStringLiteral("modeRaw"));
        kivo.radiusMeters = reader.requiredNumber(QStringLiteral("radiusMeters"));
        kivo.awayScopeRaw = reader.optionalString(QStringLiteral("awayScopeRaw"));
        kivo.isDisabled = reader.requiredBoolean(QStringLiteral("isDisabled"));
        kivo.apps = requiredArray<BlockedAppInfo>(reader, QStringLiteral("apps"), readApp);
        kivo.sites = requiredArray<QString>(reader, QStringLiteral("sites"), readString);
        kivo.cloudDocId = reader.optionalString(QStringLiteral("cloudDocId"));
        kivo.cloudSettingsVersion = reader.optionalInt64(QStringLiteral("cloudSettingsVersion"));
        kivo.isCloudOwner = reader.optionalBoolean(QStringLiteral("isCloudOwner"));
        kivo.blockBluetoothOffMode = reader.optionalString(QStringLiteral("blockBluetoothOffMode"));
        kivo.lockSettings = reader.optionalBoolean(QStringLiteral("lockSettings"));
        kivo.lockTypeRaw = reader.optionalString(QStringLiteral("lockTypeRaw"));
        kivo.lockPasscode = reader.optionalString(QStringLiteral("lockPasscode"));
        kivo.lockTimerSeconds = reader.optionalInt64(QStringLiteral("lockTimerSeconds"));
        kivo.lockEmergencyUnlockIndex = reader.optionalInt64(QStringLiteral("lockEmergencyUnlockIndex"));
        kivo.streakStartDate = reader.optionalInt64(QStringLiteral("streakStartDate"));
        kivo.focusSession = optionalSession(reader, QStringLiteral("focusSession"));
        kivo.pendingFocusStop = optionalSession(reader, QStringLiteral("pendingFocusStop"));
        kivo.focusEnabledRaw = reader.optionalBoolean(QStringLiteral("focusEnabledRaw"));
        kivo.focusHoldsRaw = reader.optionalBoolean(QStringLiteral("focusHoldsRaw"));
        kivo.focusLengthsRaw = optionalArray<qint64>(reader, QStringLiteral("focusLengthsRaw"), readInteger);
        kivo.focusOfferOnArrival = reader.optionalBoolean(QStringLiteral("focusOfferOnArrival"));
        kivo.focusStopOnLeave = reader.optionalBoolean(QStringLiteral("focusStopOnLeave"));
        kivo.focusStopOnHold = reader.optionalBoolean(QStringLiteral("focusStopOnHold"));
        kivo.publicMode = reader.optionalBoolean(QStringLiteral("publicMode"));
        kivo.loftPhoneMode = reader.optionalBoolean(QStringLiteral("loftPhoneMode"));
        kivo.whitelistedAppsRaw = optionalArray<BlockedAppInfo>(reader, QStringLiteral("whitelistedAppsRaw"), readApp);
        kivo.allowAllWebsites = reader.optionalBoolean(QStringLiteral("allowAllWebsites"));
        kivo.customWebsites = optionalArray<QString>(reader, QStringLiteral("customWebsites"), readString);
        kivo.allowedSitesLocal = optionalArray<QString>(reader, QStringLiteral("allowedSitesLocal"), readString);
        kivo.locationTypeRaw = reader.optionalString(QStringLiteral("locationTypeRaw"));
        kivo.disabledUntil = reader.optionalInt64(QStringLiteral("disabledUntil"));
        kivo.blockIntervalsRaw = optionalArray<ScheduleInterval>(reader, QStringLiteral("blockIntervalsRaw"), readInterval);
        kivo.breakIntervalsRaw = optionalArray<ScheduleInterval>(reader, QStringLiteral("breakIntervalsRaw"), readInterval);
    });
}

std::vector<BlockedAppInfo> Kivo::whitelistedApps() const {
    return whitelistedAppsRaw.value_or(std::vector<BlockedAppInfo>{});
}

std::vector<QString> Kivo::allowedSites() const {
    if (allowedSitesLocal) {
        return *allowedSitesLocal;
    }
    return customWebsites.value_or(std::vector<QString>{});
}

std::vector<qint64> Kivo::focusLengths() const {
    std::vector<qint64> kept;
    for (const qint64 length : focusLengthsRaw.value_or(std::vector<qint64>{})) {
        if (length >= 1 && length <= 480) {
            kept.push_back(length);
        }
        if (kept.size() == 2) {
            break;
        }
    }
    if (kept.empty()) {
        return {25, 50};
    }
    return kept;
}

bool Kivo::focusHolds() const {
    if (focusHoldsRaw) {
        return *focusHoldsRaw;
    }
    return locationTypeRaw && focusHoldsLocationTypes().count(*locationTypeRaw) > 0;
}

std::vector<qint64> focusLengthOptions(const std::vector<qint64>& lengths, const std::optional<QString>& locationType) {
    if (locationType == QStringLiteral("bedroom")) {
        return {lengths.empty() ? 25 : lengths.front(), -1};
    }
    return lengths;
}

QByteArray encodeKivoList(const std::vector<Kivo>& kivos) {
    return json::compact(jsonArray(kivos, [](const Kivo& kivo) { return QJsonValue(kivo.toJson()); }));
}

std::optional<std::vector<Kivo>> decodeKivoList(const QByteArray& bytes, QString* error) {
    const auto array = json::parseArray(bytes, error);
    if (!array) {
        return std::nullopt;
    }
    std::vector<Kivo> kivos;
    kivos.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        QString elementError;
        auto kivo = Kivo::fromJson(array->at(i), &elementError);
        if (!kivo) {
            record_json::setError(error, QStringLiteral("element %1: %2").arg(i).arg(elementError));
            return std::nullopt;
        }
        kivos.push_back(std::move(*kivo));
    }
    return kivos;
}

}  // namespace plumloft
