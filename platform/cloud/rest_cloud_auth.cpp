#include "platform/cloud/rest_cloud_auth.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "platform/cloud/blocking_http.h"
#include "platform/cloud/secret_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "platform/network/http_client.h"

namespace plumloft {
namespace {

const QString kSessionKey = QStringLiteral("cloudAuth.session");
// An identity token this close to its end is renewed first.
constexpr TimeInterval kRenewMargin = 300;

QString authText(AuthErrorCode code) {
    switch (code) {
    case AuthErrorCode::notConfigured:
        return QStringLiteral("Sign-in is not configured.");
    case AuthErrorCode::network:
        return QStringLiteral("The sign-in service can't be reached. Check your connection.");
    case AuthErrorCode::invalidCredential:
        return QStringLiteral("The sign-in was refused. Try again.");
    case AuthErrorCode::userDisabled:
        return QStringLiteral("This account has been disabled.");
    case AuthErrorCode::sessionExpired:
        return QStringLiteral("Your sign-in has expired. Sign in again.");
    case AuthErrorCode::storage:
        return QStringLiteral("The sign-in could not be kept on this computer.");
    case AuthErrorCode::internal:
        break;
    }
    return QStringLiteral("The sign-in service failed.");
}

// The service's error text ("INVALID_IDP_RESPONSE : detail") as one of our codes.
CloudError errorFromResponse(const HttpResponse& response) {
    if (!response.hasAnswer() || response.statusCode >= 500) {
        return authError(AuthErrorCode::network);
    }
    const QJsonObject error = QJsonDocument::fromJson(response.body).object().value(QStringLiteral("error")).toObject();
    const QString message = error.value(QStringLiteral("message")).toString();
    const QString reason = message.section(QLatin1Char(' '), 0, 0).trimmed();
    if (reason == QLatin1String("USER_DISABLED")) {
        return authError(AuthErrorCode::userDisabled);
    }
    if (reason == QLatin1String("TOKEN_EXPIRED") || reason == QLatin1String("INVALID_REFRESH_TOKEN") ||
        reason == QLatin1String("USER_NOT_FOUND")) {
        return authError(AuthErrorCode::sessionExpired);
    }
    if (reason == QLatin1String("CONFIGURATION_NOT_FOUND") || reason.startsWith(QLatin1String("API_KEY"))) {
        return authError(AuthErrorCode::notConfigured);
    }
    return authError(AuthErrorCode::invalidCredential, message.isEmpty() ? QString()
                                                                         : authText(AuthErrorCode::invalidCredential) +
                                                                               QStringLiteral(" (") + reason + QLatin1Char(')'));
}

// `path` is appended as it is: "accounts:signInWithIdp" would read as an address of its own.
QUrl endpoint(const QUrl& base, const QByteArray& path, const QString& apiKey) {
    return QUrl::fromEncoded(base.toEncoded() + path + "?key=" + QUrl::toPercentEncoding(apiKey), QUrl::StrictMode);
}

Date expiryFrom(const QJsonValue& expiresIn) {
    const double seconds = expiresIn.isString() ? expiresIn.toString().toDouble() : expiresIn.toDouble();
    return Clock::current().now() + (seconds > 0 ? seconds : 3600);
}

}  // namespace

CloudError authError(AuthErrorCode code, const QString& detail) {
    return CloudError{QString::fromLatin1(kCloudAuthErrorDomain), int(code), detail.isEmpty() ? authText(code) : detail};
}

AuthCredential AuthCredential::google(const QString& idToken, const QString& accessToken) {
    return AuthCredential{QStringLiteral("google.com"), idToken, accessToken, std::nullopt, std::nullopt};
}

AuthCredential AuthCredential::apple(const QString& idToken, const std::optional<QString>& rawNonce,
                                     const std::optional<QString>& fullName) {
    return AuthCredential{QStringLiteral("apple.com"), idToken, {}, rawNonce, fullName};
}

RestCloudAuth::RestCloudAuth(HttpClient& http, Options options, std::unique_ptr<SecretStore> secrets)
    : http_(http), options_(std::move(options)), secrets_(std::move(secrets)) {
    const auto stored = secrets_->read(kSessionKey);
    if (!stored) {
        log(LogCategory::APP, QStringLiteral("Cloud sign-in could not be read from %1: %2")
                                  .arg(secrets_->description(), stored.error().description));
        return;
    }
    if (!stored.value()) {
        return;
    }
    const QJsonObject json = QJsonDocument::fromJson(stored.value()->toUtf8()).object();
    const QString uid = json.value(QStringLiteral("uid")).toString();
    const QString refreshToken = json.value(QStringLiteral("refreshToken")).toString();
    if (uid.isEmpty() || refreshToken.isEmpty()) {
        return;
    }
    Session session;
    session.user.uid = uid;
    if (json.value(QStringLiteral("email")).isString()) {
        session.user.email = json.value(QStringLiteral("email")).toString();
    }
    session.refreshToken = refreshToken;
    session_ = session;
}

RestCloudAuth::~RestCloudAuth() {
    cancelled_ = true;
    liveness_.invalidate();
}

std::optional<AuthUser> RestCloudAuth::currentUser() const {
    std::lock_guard lock(mutex_);
    return session_ ? std::optional<AuthUser>(session_->user) : std::nullopt;
}

void RestCloudAuth::keep(const Session& session) {
    QJsonObject json{{QStringLiteral("uid"), session.user.uid}, {QStringLiteral("refreshToken"), session.refreshToken}};
    if (session.user.email) {
        json.insert(QStringLiteral("email"), *session.user.email);
    }
    const CloudStatus saved = secrets_->write(kSessionKey, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    if (!saved) {
        log(LogCategory::APP, QStringLiteral("Cloud sign-in could not be kept in %1: %2; it lasts until quit")
                                  .arg(secrets_->description(), saved.error().description));
    }
}

void RestCloudAuth::signIn(const AuthCredential& credential, SignInCompletion completion) {
    std::vector<std::pair<QString, QString>> post{{QStringLiteral("id_token"), credential.idToken},
                                                  {QStringLiteral("providerId"), credential.providerId}};
    if (!credential.accessToken.isEmpty()) {
        post.emplace_back(QStringLiteral("access_token"), credential.accessToken);
    }
    if (credential.rawNonce) {
        post.emplace_back(QStringLiteral("nonce"), *credential.rawNonce);
    }
    const QJsonObject body{{QStringLiteral("postBody"), QString::fromLatin1(formEncoded(post))},
                           {QStringLiteral("requestUri"), options_.requestUri},
                           {QStringLiteral("returnSecureToken"), true},
                           {QStringLiteral("returnIdpCredential"), true}};
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint(options_.identityBaseUrl, "accounts:signInWithIdp", options_.apiKey);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeout = options_.timeout;
    http_.send(std::move(request), [this, alive = liveness_.watch(), completion = std::move(completion)](HttpResponse response) {
        if (!alive) {
            return;
        }
        if (!response.isSuccess()) {
            completion(std::nullopt, errorFromResponse(response));
            return;
        }
        const QJsonObject json = QJsonDocument::fromJson(response.body).object();
        Session session;
        session.user.uid = json.value(QStringLiteral("localId")).toString();
        session.refreshToken = json.value(QStringLiteral("refreshToken")).toString();
        session.idToken = json.value(QStringLiteral("idToken")).toString();
        session.expiresAt = expiryFrom(json.value(QStringLiteral("expiresIn")));
        if (json.value(QStringLiteral("email")).isString() && !json.value(QStringLiteral("email")).toString().isEmpty()) {
            session.user.email = json.value(QStringLiteral("email")).toString();
        }
        if (session.user.uid.isEmpty() || session.refreshToken.isEmpty()) {
            completion(std::nullopt, std::nullopt);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            session_ = session;
        }
        keep(session);
        completion(session.user, std::nullopt);
    });
}

CloudStatus RestCloudAuth::signOut() {
    const CloudStatus removed = secrets_->remove(kSessionKey);
    if (!removed) {
        return removed;
    }
    std::lock_guard lock(mutex_);
    session_.reset();
    return cloudSuccess();
}

CloudResult<QString> RestCloudAuth::accessToken() {
    QString refreshToken;
    {
        std::lock_guard lock(mutex_);
        if (!session_) {
            return QString();
        }
        if (!session_->idToken.isEmpty() && session_->expiresAt - Clock::current().now() > kRenewMargin) {
            return session_->idToken;
        }
        refreshToken = session_->refreshToken;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = endpoint(options_.tokenBaseUrl, "token", options_.apiKey);
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = formEncoded(
        {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}, {QStringLiteral("refresh_token"), refreshToken}});
    request.timeout = options_.timeout;
    const HttpResponse response = sendAndWait(http_, std::move(request), cancelled_);
    if (!response.isSuccess()) {
        return errorFromResponse(response);
    }
    const QJsonObject json = QJsonDocument::fromJson(response.body).object();
    const QString idToken = json.value(QStringLiteral("id_token")).toString();
    if (idToken.isEmpty()) {
        return authError(AuthErrorCode::internal);
    }
    Session renewed;
    {
        std::lock_guard lock(mutex_);
        if (!session_ || session_->refreshToken != refreshToken) {
            return session_ ? session_->idToken : QString();  // signed out or renewed meanwhile
        }
        session_->idToken = idToken;
        session_->expiresAt = expiryFrom(json.value(QStringLiteral("expires_in")));
        const QString rotated = json.value(QStringLiteral("refresh_token")).toString();
        if (rotated.isEmpty() || rotated == refreshToken) {
            return idToken;
        }
        session_->refreshToken = rotated;
        renewed = *session_;
    }
    keep(renewed);
    return idToken;
}

}  // namespace plumloft
