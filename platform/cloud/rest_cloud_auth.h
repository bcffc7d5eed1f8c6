#pragma once

#include <QUrl>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/cloud/access_token_source.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"

namespace plumloft {

class HttpClient;
class SecretStore;

// The cloud authentication service over its REST protocol: accounts:signInWithIdp exchanges an identity
// provider's token for the service's own identity and refresh tokens; securetoken's token endpoint renews the
// identity token before it runs out. The user and the refresh token are kept in the secret store, so a later
// launch is still signed in; no token is ever logged.
class RestCloudAuth final : public CloudAuth, public AccessTokenSource {
public:
    struct Options {
        QString apiKey;
        QUrl identityBaseUrl = QUrl(QStringLiteral("https://identitytoolkit.googleapis.com/v1/"));
        QUrl tokenBaseUrl = QUrl(QStringLiteral("https://securetoken.googleapis.com/v1/"));
        // Where the provider would have redirected; the service only checks that it is an address.
        QString requestUri = QStringLiteral("http://localhost");
        double timeout = 30;
    };

    RestCloudAuth(HttpClient& http, Options options, std::unique_ptr<SecretStore> secrets);
    ~RestCloudAuth() override;

    std::optional<AuthUser> currentUser() const override;
    void signIn(const AuthCredential& credential, SignInCompletion completion) override;
    CloudStatus signOut() override;
    // Blocks while it renews the identity token; call on a worker thread.
    CloudResult<QString> accessToken() override;

private:
    struct Session {
        AuthUser user;
        QString refreshToken;
        QString idToken;
        Date expiresAt;
    };
    void keep(const Session& session);

    HttpClient& http_;
    Options options_;
    std::unique_ptr<SecretStore> secrets_;
    mutable std::mutex mutex_;
    std::optional<Session> session_;
    std::atomic<bool> cancelled_{false};
    LivenessToken liveness_;
};

}  // namespace plumloft
