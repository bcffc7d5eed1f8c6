#include "PlumLoft/startup/cloud_startup.h"

#include <pwd.h>
#include <unistd.h>

#include <QUrl>

#include "PlumLoft/blocking/sign_in_flow.h"
#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/cloud/google_oauth_sign_in.h"
#include "PlumLoft/cloud/sign_in_flow.h"
#include "PlumLoft/startup/remote_config_source.h"
#include "platform/analytics/logger.h"
#include "platform/analytics/profile_analytics_http_client.h"
#include "platform/cloud/cloud_settings.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/loopback_listener.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

class AnalyticsStartup final : public CloudStartup {
public:
    AnalyticsStartup() {
        const QString token = AnalyticsSettings::load().profileToken;
        if (!token.isEmpty()) {
            ProfileAnalyticsHttpClient::Options options;
            const QString api = serviceSetting(QStringLiteral("analytics_profile_api_url"));
            if (!api.isEmpty()) {
                options.apiUrl = QUrl(api);
            }
            options.queueFile = locations::applicationSupport() + QStringLiteral("/PlumLoft/analytics-queue.json");
            profile_ = std::make_unique<ProfileAnalyticsHttpClient>(http_, options);
        }
        Logger::setClients(profile_.get(), &selfHosted_);
    }
    ~AnalyticsStartup() override { Logger::setClients(nullptr, nullptr); }

private:
    CurlHttpClient http_;
    std::unique_ptr<ProfileAnalyticsHttpClient> profile_;
    UnavailableSelfHostedAnalyticsClient selfHosted_;
};

// The blocking engine's view of the sign-in flow.
class SignInFlowAdapter final : public SignInFlow {
public:
    explicit SignInFlowAdapter(SignInFlowAddresses addresses) : addresses_(std::move(addresses)) {}
    bool isSignInFlowURL(const QString& address) const override { return addresses_.isSignInFlowURL(address); }

private:
    const SignInFlowAddresses addresses_;
};

// The full name in the user's account entry ("Mary Ann Smith,,," gives "Mary Ann Smith").
QString computerFullUserName() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_gecos ? QString::fromLocal8Bit(entry->pw_gecos).section(QLatin1Char(','), 0, 0).trimmed()
                                    : QString();
}

// The remote configuration of the cloud services as start-up reads it.
class CloudRemoteConfigSource final : public RemoteConfigSource {
public:
    explicit CloudRemoteConfigSource(const CloudServices& services) : services_(services) {}

    bool isConfigured() const override { return services_.configured; }
    void fetchAndActivate(FetchCompletion completion) override {
        services_.remoteConfig->fetchAndActivate([completion = std::move(completion)](CloudStatus status) {
            completion(status ? std::nullopt : std::optional<QString>(status.error().description));
        });
    }
    std::optional<bool> boolValue(const QString& key) const override { return services_.remoteConfig->boolValue(key); }

private:
    const CloudServices& services_;
};

class ServicesStartup final : public CloudStartup {
public:
    ServicesStartup(Workspace& workspace, std::function<void(std::function<void()>)> afterLaunch) {
        const CloudSettings settings = CloudSettings::load();
        const QString folder = locations::applicationSupport() + QStringLiteral("/PlumLoft");
        services_ = makeCloudServices(settings, std::make_shared<CurlHttpClient>(), folder + QStringLiteral("/cloud-auth.json"));
        services_.attestation->start();
        CloudServices::setShared(&services_);
        log(LogCategory::APP, services_.configured ? QStringLiteral("Cloud services configured for project ") + settings.projectId
                                                   : QStringLiteral("Cloud services are off: no project is configured"));

        auto openURL = [&workspace](const QUrl& address) { workspace.openURL(address); };
        AccountSession::Environment environment;
        environment.cloudConfigured = services_.configured;
        environment.auth = services_.auth;
        environment.database = services_.database;
        if (services_.http) {
            GoogleOAuthSignIn::Options google;
            google.clientSecret = settings.googleClientSecret;
            if (!settings.googleAuthUrl.isEmpty()) {
                google.authorizationUrl = settings.googleAuthUrl;
            }
            if (!settings.googleTokenUrl.isEmpty()) {
                google.tokenUrl = settings.googleTokenUrl;
            }
            environment.google = std::make_shared<GoogleOAuthSignIn>(*services_.http, LoopbackNetwork::system(), openURL, google);
        }
        environment.googleClientId = settings.googleClientId;
        environment.applePageURL = QUrl(settings.appleSignInPage);
        environment.openURL = openURL;
        environment.network = &LoopbackNetwork::system();
        environment.defaults = &sharedDefaults();
        environment.notifications = &NotificationCenter::defaultCenter();
        environment.fullUserName = computerFullUserName;
        environment.afterLaunch = std::move(afterLaunch);
        session_ = std::make_unique<AccountSession>(environment);
        AccountSession::setShared(session_.get());

        signInFlow_ = std::make_unique<SignInFlowAdapter>(
            SignInFlowAddresses({QUrl(settings.appleSignInPage).host(), settings.authDomain, settings.appleAccountHost}));
        SignInFlow::setShared(signInFlow_.get());

        // The delegate fetches at launch and on activation through the start-up's view of the remote configuration.
        remoteConfig_ = std::make_unique<CloudRemoteConfigSource>(services_);
        RemoteConfigSource::setShared(remoteConfig_.get());
    }

    ~ServicesStartup() override {
        RemoteConfigSource::setShared(nullptr);
        SignInFlow::setShared(nullptr);
        AccountSession::setShared(nullptr);
        session_.reset();
        CloudServices::setShared(nullptr);
    }

private:
    CloudServices services_;
    std::unique_ptr<AccountSession> session_;
    std::unique_ptr<SignInFlowAdapter> signInFlow_;
    std::unique_ptr<CloudRemoteConfigSource> remoteConfig_;
};

}  // namespace

std::unique_ptr<CloudStartup> installAnalyticsClients() {
    return std::make_unique<AnalyticsStartup>();
}

std::unique_ptr<CloudStartup> configureCloudServices(Workspace& workspace,
                                                     std::function<void(std::function<void()>)> afterLaunch) {
    return std::make_unique<ServicesStartup>(workspace, std::move(afterLaunch));
}

}  // namespace plumloft
