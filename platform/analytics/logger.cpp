#include "platform/analytics/logger.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "platform/analytics/analytics_clients.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

const QString kUserIdKey = QStringLiteral("mixpanelUserID");

std::atomic<ProfileAnalyticsClient*> g_profile{nullptr};
std::atomic<SelfHostedAnalyticsClient*> g_selfHosted{nullptr};
std::atomic<const AnalyticsSettings*> g_testSettings{nullptr};

QVariant canonical(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QUuid>()) {
        return uuidString(value.toUuid());
    }
    if (value.typeId() == QMetaType::QVariantMap) {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            it.value() = canonical(it.value());
        }
        return map;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& item : list) {
            item = canonical(item);
        }
        return list;
    }
    return value;
}

// What keeps the properties from becoming a JSON text, worst last: a string with an unpaired surrogate has no
// UTF-8 form; a number JSON has no form for (NaN, infinity) makes serialisation fail.
enum class JsonProblem { None, NotUtf8, CannotSerialise };

JsonProblem textProblem(const QString& text) {
    return text.isValidUtf16() ? JsonProblem::None : JsonProblem::NotUtf8;
}

JsonProblem jsonProblem(const QVariant& value) {
    JsonProblem worst = JsonProblem::None;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble()) ? JsonProblem::None : JsonProblem::CannotSerialise;
    case QMetaType::QString:
        return textProblem(value.toString());
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            worst = std::max({worst, textProblem(it.key()), jsonProblem(it.value())});
        }
        return worst;
    }
    case QMetaType::QVariantList:
        for (const QVariant& item : value.toList()) {
            worst = std::max(worst, jsonProblem(item));
        }
        return worst;
    default:
        return JsonProblem::None;
    }
}

// The pretty-printed JSON of the properties, or the note that replaces it.
QString propertiesForLog(const QString& name, const QVariantMap& properties) {
    switch (jsonProblem(properties)) {
    case JsonProblem::CannotSerialise:
        return QStringLiteral("unable to log properties event1");
    case JsonProblem::NotUtf8:
        return QStringLiteral("unable to log properties event2");
    case JsonProblem::None:
        break;
    }
    // Values JSON cannot carry become their text form rather than dropping the event's record.
    QJsonObject object;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        QJsonValue value = QJsonValue::fromVariant(it.value());
        if (value.isNull() && it.value().isValid() && it.value().canConvert<QString>()) {
            value = it.value().toString();
        }
        object.insert(it.key(), value);
    }
    QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (json.endsWith('\n')) {
        json.chop(1);
    }
    return name + QLatin1Char('\n') + QString::fromUtf8(json);
}

AnalyticsSettings settings() {
    if (const AnalyticsSettings* forTesting = g_testSettings.load()) {
        return *forTesting;
    }
    return AnalyticsSettings::load();
}

}  // namespace

AnalyticsSettings AnalyticsSettings::load() {
    return {serviceSetting(QStringLiteral("analytics_profile_token")), serviceSetting(QStringLiteral("analytics_client_id")),
            serviceSetting(QStringLiteral("analytics_client_secret")), serviceSetting(QStringLiteral("analytics_api_url"))};
}

ProfileAnalyticsClient& Logger::profileClient() {
    static OffProfileAnalyticsClient off;
    ProfileAnalyticsClient* client = g_profile.load();
    return client ? *client : off;
}

SelfHostedAnalyticsClient& Logger::selfHostedClient() {
    static OffSelfHostedAnalyticsClient off;
    SelfHostedAnalyticsClient* client = g_selfHosted.load();
    return client ? *client : off;
}

void Logger::setClients(ProfileAnalyticsClient* profile, SelfHostedAnalyticsClient* selfHosted) {
    g_profile.store(profile);
    g_selfHosted.store(selfHosted);
}

void Logger::setSettingsForTesting(const AnalyticsSettings* settings) {
    g_testSettings.store(settings);
}

void Logger::logEvent(const QString& name, const QVariantMap& properties, bool propertiesToLogOnly) {
    QVariantMap copied;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        copied.insert(it.key(), canonical(it.value()));
    }
    profileClient().track(name, propertiesToLogOnly ? std::nullopt : std::optional<QVariantMap>(copied));
    profileClient().setProfileProperty(QStringLiteral("Last Event"), name);

    log(LogCategory::INFO, propertiesForLog(name, copied));

    selfHostedClient().track(name, propertiesToLogOnly ? QVariantMap() : copied);
}

void Logger::logPlainEvent(const QString& name) {
    profileClient().track(name, std::nullopt);
    selfHostedClient().track(name, {});
    log(LogCategory::INFO, name);
}

void Logger::setUpProfileAnalytics() {
    const AnalyticsSettings current = settings();
    if (current.profileToken.isEmpty()) {
        log(LogCategory::INFO, QStringLiteral("Profile analytics is off: no project token is configured"));
    }
    profileClient().initialize(current.profileToken, 60, false);
    const auto id = profileClient().anonymousId();
    if (!id || id->isEmpty()) {
        return;
    }
    log(LogCategory::INFO, QStringLiteral("Profile analytics anonymous id: ") + *id);
    sharedDefaults().setString(kUserIdKey, *id);
    profileClient().identify(*id, true);
}

void Logger::setUpSelfHostedAnalytics() {
    const AnalyticsSettings current = settings();
    if (current.selfHostedClientId.isEmpty() || current.selfHostedSecret.isEmpty() || current.selfHostedApi.isEmpty()) {
        log(LogCategory::INFO, QStringLiteral("Self-hosted analytics is off: no client or API address is configured"));
    }
    selfHostedClient().initialize(current.selfHostedClientId, current.selfHostedSecret, current.selfHostedApi);
    selfHostedClient().setGlobalProperties(appVersionProperties());
    std::optional<QString> id = sharedDefaults().stringForKey(kUserIdKey);
    if (!id || id->isEmpty()) {
        id = profileClient().anonymousId();
    }
    if (!id || id->isEmpty()) {
        log(LogCategory::INFO, QStringLiteral("Self-hosted analytics has no analytics user id; its events stay anonymous"));
        return;
    }
    log(LogCategory::INFO, QStringLiteral("Self-hosted analytics user id: ") + *id);
    SelfHostedAnalyticsClient::Profile profile;
    profile.profileId = *id;
    selfHostedClient().identify(profile);
}

QVariantMap Logger::appVersionProperties() {
    auto property = [](const QVariant& value) {
        return value.typeId() == QMetaType::QString && !value.toString().isEmpty() ? value.toString() : QStringLiteral("Unknown");
    };
    QVariant version;
    QVariant build;
    if (QCoreApplication::instance()) {
        version = QCoreApplication::applicationVersion();
        build = QCoreApplication::instance()->property("buildVersion");
    }
    return {{QStringLiteral("appVersion"), property(version)}, {QStringLiteral("appBuild"), property(build)}};
}

}  // namespace plumloft
