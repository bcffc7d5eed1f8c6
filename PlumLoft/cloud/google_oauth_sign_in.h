#pragma once

#include <QUrl>
#include <functional>
#include <memory>

#include "PlumLoft/cloud/google_sign_in_client.h"

namespace plumloft {

class HttpClient;
class LoopbackNetwork;

// Google sign-in as OAuth 2.0 for installed applications: the user's default browser opens the authorization
// page; Google redirects it to a listener on 127.0.0.1 with a code, which is exchanged, with the PKCE
// verifier, for the identity and access tokens. The redirect must carry the attempt's state and name the
// listener's own address; nothing of it is logged.
class GoogleOAuthSignIn final : public GoogleSignInClient {
public:
    struct Options {
        QUrl authorizationUrl = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
        QUrl tokenUrl = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
        // Installed applications' client secret; Google issues one even to public clients.
        QString clientSecret;
        double timeout = 600;
    };

    GoogleOAuthSignIn(HttpClient& http, LoopbackNetwork& network, std::function<void(const QUrl&)> openURL, Options options);
    ~GoogleOAuthSignIn() override;

    bool hasConfiguration() const override { return !clientId_.isEmpty(); }
    void configure(const QString& clientId) override { clientId_ = clientId; }
    // A sign-in still running is cancelled first.
    void signIn(Completion completion) override;
    void signOut() override;

private:
    struct Attempt;
    HttpClient& http_;
    LoopbackNetwork& network_;
    std::function<void(const QUrl&)> openURL_;
    Options options_;
    QString clientId_;
    std::shared_ptr<Attempt> attempt_;
};

}  // namespace plumloft
