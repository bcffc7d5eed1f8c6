#pragma once

#include <QString>
#include <QVariantMap>

namespace plumloft {

class ProfileAnalyticsClient;
class SelfHostedAnalyticsClient;

// The settings of both analytics services: from the environment or services.json, empty by default.
struct AnalyticsSettings {
    QString profileToken;        // "analytics_profile_token"
    QString selfHostedClientId;  // "analytics_client_id"
    QString selfHostedSecret;    // "analytics_client_secret"
    QString selfHostedApi;       // "analytics_api_url"

    static AnalyticsSettings load();
};

// The one analytics entry point: every event goes to both services and, with its properties, into the log.
class Logger {
public:
    Logger() = delete;

    // Sends `name` to both clients, sets the profile property "Last Event", and logs the name with the
    // properties as JSON under "INFO". UUID values are sent in their canonical text form. With
    // `propertiesToLogOnly` the properties appear only in the log. Callable from any thread.
    static void logEvent(const QString& name, const QVariantMap& properties = {}, bool propertiesToLogOnly = false);
    // An event without properties: tracked by name on both clients and logged by name, nothing else.
    static void logPlainEvent(const QString& name);

    // Start-up, in this order: the self-hosted client identifies with the id the profile client stored.
    static void setUpProfileAnalytics();
    static void setUpSelfHostedAnalytics();
    // "appVersion" and "appBuild" ("Unknown" when missing).
    static QVariantMap appVersionProperties();

    // The clients in use; off clients until start-up or a test installs others.
    static ProfileAnalyticsClient& profileClient();
    static SelfHostedAnalyticsClient& selfHostedClient();
    // Not owned; nullptr restores the off clients.
    static void setClients(ProfileAnalyticsClient* profile, SelfHostedAnalyticsClient* selfHosted);
    static void setSettingsForTesting(const AnalyticsSettings* settings);
};

}  // namespace plumloft
