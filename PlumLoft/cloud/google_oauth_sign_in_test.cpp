#include "PlumLoft/cloud/google_oauth_sign_in.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "PlumLoft/cloud/testing/raw_http_client.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/loopback_listener.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

using testing::LoopbackHttpServer;
using testing::pumpUntil;

QByteArray idToken(const QJsonObject& claims) {
    return "h." +
           QJsonDocument(claims)
               .toJson(QJsonDocument::Compact)
               .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
           ".s";
}

// Google's token endpoint: exchanges the code once the verifier matches the challenge the browser carried.
class GoogleOAuthSignInTest : public ::testing::Test {
protected:
    GoogleOAuthSignInTest()
        : tokenEndpoint_([this](const LoopbackHttpServer::Request& request) {
              const QUrlQuery form(QString::fromUtf8(request.body));
              const QByteArray verifier = form.queryItemValue("code_verifier", QUrl::FullyDecoded).toLatin1();
              const QString expected =
                  QString::fromLatin1(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                                          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
              std::lock_guard lock(mutex_);
              if (form.queryItemValue("code", QUrl::FullyDecoded) != "code-1" || expected != challenge_ ||
                  form.queryItemValue("grant_type", QUrl::FullyDecoded) != "authorization_code" ||
                  form.queryItemValue("redirect_uri", QUrl::FullyDecoded) != redirect_ ||
                  form.queryItemValue("client_id", QUrl::FullyDecoded) != "client-1") {
                  return LoopbackHttpServer::Response{400, {}, R"({"error":"invalid_grant"})", 0};
              }
              const QJsonObject body{
                  {"access_token", "access-1"},
                  {"expires_in", 3599},
                  {"id_token",
                   QString::fromLatin1(
                       idToken({{"sub", "1"}, {"given_name", "Ann"}, {"family_name", "Lee"}, {"email", "ann@gmail.example"}}))},
                  {"token_type", "Bearer"}};
              return LoopbackHttpServer::Response{200, {{"Content-Type", "application/json"}}, QJsonDocument(body).toJson(), 0};
          }) {
        GoogleOAuthSignIn::Options options;
        options.authorizationUrl = QUrl("https://accounts.example.com/o/oauth2/v2/auth");
        options.tokenUrl = QUrl(QString::fromLatin1(tokenEndpoint_.baseUrl()) + "/token");
        options.clientSecret = "secret-1";
        client_ = std::make_unique<GoogleOAuthSignIn>(
            http_, LoopbackNetwork::system(), [this](const QUrl& url) { opened_.push_back(url); }, options);
        client_->configure("client-1");
    }

    // The browser after the user consented: Google redirects it to the listener.
    std::future<QByteArray> redirect(const QByteArray& query) {
        EXPECT_TRUE(pumpUntil(loop_, [this] { return !opened_.empty(); }));
        const QUrlQuery authorization(opened_.back());
        {
            std::lock_guard lock(mutex_);
            challenge_ = authorization.queryItemValue("code_challenge");
            redirect_ = authorization.queryItemValue("redirect_uri", QUrl::FullyDecoded);
        }
        const auto port = uint16_t(QUrl(redirect_).port());
        return testing::sendRaw(port, "GET /?" + query + "&state=" + authorization.queryItemValue("state").toLatin1() +
                                          " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
    }
    void run(const QByteArray& query) {
        client_->signIn([this](std::optional<GoogleSignInResult> result, std::optional<GoogleSignInError> error) {
            result_ = result;
            error_ = error;
            done_ = true;
        });
        auto browser = redirect(query);
        ASSERT_TRUE(pumpUntil(loop_, [this] { return done_; }));
        pumpUntil(loop_, [&] { return browser.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        page_ = browser.get();
    }

    ManualRunLoop loop_;
    CurlHttpClient http_;
    std::mutex mutex_;
    QString challenge_;
    QString redirect_;
    LoopbackHttpServer tokenEndpoint_;
    std::unique_ptr<GoogleOAuthSignIn> client_;
    std::vector<QUrl> opened_;
    std::optional<GoogleSignInResult> result_;
    std::optional<GoogleSignInError> error_;
    bool done_ = false;
    QByteArray page_;
};

TEST_F(GoogleOAuthSignInTest, TheBrowsersCodeIsExchangedWithTheVerifierForTokensAndTheProfile) {
    run("code=code-1&scope=openid");
    const QUrlQuery authorization(opened_.front());
    EXPECT_EQ(opened_.front().host(), "accounts.example.com");
    EXPECT_EQ(authorization.queryItemValue("client_id"), "client-1");
    EXPECT_EQ(authorization.queryItemValue("response_type"), "code");
    EXPECT_EQ(authorization.queryItemValue("code_challenge_method"), "S256");
    EXPECT_EQ(authorization.queryItemValue("scope", QUrl::FullyDecoded), "openid email profile");
    EXPECT_TRUE(redirect_.startsWith("http://127.0.0.1:"));
    ASSERT_TRUE(result_) << (error_ ? error_->description.toStdString() : "");
    EXPECT_FALSE(error_);
    EXPECT_EQ(result_->accessToken, "access-1");
    EXPECT_EQ(result_->givenName, QStringLiteral("Ann"));
    EXPECT_EQ(result_->familyName, QStringLiteral("Lee"));
    EXPECT_EQ(result_->email, QStringLiteral("ann@gmail.example"));
    EXPECT_TRUE(result_->idToken.has_value());
    EXPECT_TRUE(page_.contains("Go back to PlumLoft"));
    EXPECT_TRUE(QUrlQuery(QString::fromUtf8(tokenEndpoint_.requests().front().body)).queryItemValue("client_secret") ==
                "secret-1");
}

TEST_F(GoogleOAuthSignInTest, ADeniedConsentAndACancelledSignInAreToldApart) {
    run("error=access_denied");
    ASSERT_TRUE(error_);
    EXPECT_EQ(error_->description, "access_denied");
    EXPECT_TRUE(page_.contains("Couldn't sign in"));

    done_ = false;
    opened_.clear();
    client_->signIn([this](std::optional<GoogleSignInResult>, std::optional<GoogleSignInError> error) {
        error_ = error;
        done_ = true;
    });
    ASSERT_TRUE(pumpUntil(loop_, [this] { return !opened_.empty(); }));
    client_->signOut();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return done_; }));
    EXPECT_EQ(error_->code, GoogleSignInError::kCancelled);
}

}  // namespace
}  // namespace plumloft
