#pragma once

#include <QString>
#include <QUrl>
#include <memory>

#include "platform/cloud/cloud_services.h"

namespace plumloft {

class HttpClient;

// The settings of the cloud services, from the environment or services.json (serviceSetting), all empty by
// default: without a project id and an API key the cloud is off. The addresses of the services can be
// pointed elsewhere (a test's loopback servers).
struct CloudSettings {
    QString projectId;           // "cloud_project_id"
    QString apiKey;              // "cloud_api_key"
    QString appId;               // "cloud_app_id": the application's id for remote configuration
    QString storageBucket;       // "cloud_storage_bucket"
    QString functionsHost;       // "cloud_functions_host": "https://..." without a trailing slash
    QString googleClientId;      // "google_client_id"
    QString googleClientSecret;  // "google_client_secret": installed applications' client secret, not secret
    QString appleSignInPage;     // "apple_sign_in_page": the hosted sign-in page, https with the path "/"
    QString authDomain;          // "cloud_auth_domain": the authentication service's own sign-in host
    QString appleAccountHost;    // "apple_account_host": Apple's account sign-in site
    // Service addresses; empty: the hosted services' own.
    QUrl databaseUrl;      // "cloud_database_url", ".../v1/"
    QUrl identityUrl;      // "cloud_identity_url", ".../v1/"
    QUrl tokenUrl;         // "cloud_token_url", ".../v1/"
    QUrl storageUrl;       // "cloud_storage_url", ".../v0/"
    QUrl remoteConfigUrl;  // "cloud_remote_config_url", ".../v1/"
    QUrl googleAuthUrl;    // "google_auth_url": the authorization endpoint
    QUrl googleTokenUrl;   // "google_token_url": the token endpoint

    bool isConfigured() const { return !projectId.isEmpty() && !apiKey.isEmpty(); }
    static CloudSettings load();
};

// The services for `settings` on `http`: the REST clients when configured, else the unconfigured ones. The
// sign-in is kept in the Secret Service keyring where one runs, else in `secretFile` (mode 0600).
CloudServices makeCloudServices(const CloudSettings& settings, std::shared_ptr<HttpClient> http, const QString& secretFile);

// The REST clients one by one (tests build them against loopback servers).
std::shared_ptr<CloudStorage> makeRestCloudStorage(HttpClient& http, const QUrl& baseUrl, const QString& bucket,
                                                   std::shared_ptr<class AccessTokenSource> tokens);
std::shared_ptr<CloudFunctions> makeHttpsCloudFunctions(HttpClient& http, const QString& host,
                                                        std::shared_ptr<AccessTokenSource> tokens);
// Activated values are kept in `cacheFile` for the next launch.
std::shared_ptr<RemoteConfig> makeRestRemoteConfig(HttpClient& http, const QUrl& baseUrl, const CloudSettings& settings,
                                                   const QString& cacheFile);

}  // namespace plumloft
