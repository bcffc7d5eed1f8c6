#include "platform/cloud/testing/auth_service_stand_in.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace plumloft::testing {
namespace {

LoopbackHttpServer::Response jsonReply(int status, const QJsonObject& body) {
    return {status, {{"Content-Type", "application/json"}}, QJsonDocument(body).toJson(), 0};
}

LoopbackHttpServer::Response refusal(const char* message) {
    return jsonReply(400, {{"error", QJsonObject{{"code", 400}, {"message", message}}}});
}

}  // namespace

AuthServiceStandIn::AuthServiceStandIn(QString uid, QString email)
    : uid_(std::move(uid)),
      email_(std::move(email)),
      server_([this](const LoopbackHttpServer::Request& request) { return answer(request); }) {}

RestCloudAuth::Options AuthServiceStandIn::options() const {
    RestCloudAuth::Options options;
    options.apiKey = QStringLiteral("key-1");
    options.identityBaseUrl = QUrl(QString::fromLatin1(server_.baseUrl()) + QStringLiteral("/v1/"));
    options.tokenBaseUrl = QUrl(QString::fromLatin1(server_.baseUrl()) + QStringLiteral("/v1/"));
    return options;
}

int AuthServiceStandIn::refreshes() const {
    std::lock_guard lock(mutex_);
    return refreshes_;
}

QString AuthServiceStandIn::lastPostBody() const {
    std::lock_guard lock(mutex_);
    return lastPostBody_;
}

LoopbackHttpServer::Response AuthServiceStandIn::answer(const LoopbackHttpServer::Request& request) {
    std::lock_guard lock(mutex_);
    if (request.target.startsWith("/v1/accounts:signInWithIdp")) {
        lastPostBody_ = QJsonDocument::fromJson(request.body).object().value("postBody").toString();
        const QUrlQuery post(lastPostBody_);
        if (post.queryItemValue("id_token") == "bad-token") {
            return refusal("INVALID_IDP_RESPONSE : the token has expired");
        }
        if (post.queryItemValue("id_token") == "no-user") {
            return jsonReply(200, {{"kind", "identitytoolkit#VerifyAssertionResponse"}});
        }
        return jsonReply(200, {{"localId", uid_},
                               {"email", email_},
                               {"idToken", "cloud-id-1"},
                               {"refreshToken", "refresh-1"},
                               {"expiresIn", "3600"},
                               {"providerId", post.queryItemValue("providerId")}});
    }
    if (request.target.startsWith("/v1/token")) {
        ++refreshes_;
        const QUrlQuery form(QString::fromUtf8(request.body));
        if (form.queryItemValue("grant_type") != "refresh_token" || form.queryItemValue("refresh_token") != "refresh-1") {
            return refusal("INVALID_REFRESH_TOKEN");
        }
        return jsonReply(200, {{"id_token", "cloud-id-2"},
                               {"refresh_token", "refresh-1"},
                               {"expires_in", "3600"},
                               {"token_type", "Bearer"},
                               {"user_id", uid_}});
    }
    return LoopbackHttpServer::Response{404, {}, {}, 0};
}

}  // namespace plumloft::testing
