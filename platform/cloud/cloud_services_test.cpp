#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_settings.h"
#include "platform/cloud/document_database.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/cloud/rest_cloud_auth.h"
#include "platform/cloud/secret_store.h"
#include "platform/cloud/testing/auth_service_stand_in.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/cloud/testing/document_database_harness.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

using testing::AuthServiceStandIn;
using testing::LoopbackHttpServer;

QJsonObject jsonOf(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

LoopbackHttpServer::Response jsonResponse(int status, const QJsonObject& body) {
    return {status, {{"Content-Type", "application/json"}}, QJsonDocument(body).toJson(), 0};
}

class CloudServicesTest : public ::testing::Test {
protected:
    struct SignIn {
        std::optional<AuthUser> user;
        std::optional<CloudError> error;
    };
    SignIn signIn(CloudAuth& auth, const AuthCredential& credential) {
        std::optional<SignIn> result;
        auth.signIn(credential, [&](std::optional<AuthUser> user, std::optional<CloudError> error) {
            result = SignIn{user, error};
        });
        EXPECT_TRUE(testing::pumpUntil(loop_, [&] { return result.has_value(); }));
        return result.value_or(SignIn{});
    }
    // Asked on a worker, as the database and storage clients ask it, while the main loop turns.
    CloudResult<QString> accessToken(RestCloudAuth& auth) {
        std::optional<CloudResult<QString>> token;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            token.emplace(auth.accessToken());
            done = true;
        });
        EXPECT_TRUE(testing::pumpUntil(loop_, [&] { return done.load(); }));
        worker.join();
        return *token;
    }
    QString secretFile() const { return home_.dataHome() + "/PlumLoft/cloud-auth.json"; }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    CurlHttpClient http_;
};

TEST_F(CloudServicesTest, SignInExchangesTheProvidersTokenAndKeepsTheUserAcrossLaunches) {
    AuthServiceStandIn service;
    {
        RestCloudAuth auth(http_, service.options(), makeFileSecretStore(secretFile()));
        EXPECT_FALSE(auth.currentUser());
        const SignIn result = signIn(auth, AuthCredential::apple("apple-token", QStringLiteral("raw-nonce"), std::nullopt));
        ASSERT_TRUE(result.user) << (result.error ? result.error->description.toStdString() : "");
        EXPECT_EQ(*result.user, (AuthUser{"uid-1", QStringLiteral("ann@example.com")}));
    }
    const auto request = service.requests().front();
    EXPECT_TRUE(request.target.endsWith("accounts:signInWithIdp?key=key-1")) << request.target.toStdString();
    const QJsonObject body = jsonOf(request.body);
    const QUrlQuery post(body.value("postBody").toString());
    EXPECT_EQ(post.queryItemValue("id_token"), "apple-token");
    EXPECT_EQ(post.queryItemValue("providerId"), "apple.com");
    EXPECT_EQ(post.queryItemValue("nonce"), "raw-nonce");
    EXPECT_TRUE(body.value("returnSecureToken").toBool());
    EXPECT_EQ(QFile(secretFile()).permissions() & 0x0077, 0) << "only the user can read the kept sign-in";

    // The next launch: the user is there at once; the first request renews the identity token.
    RestCloudAuth later(http_, service.options(), makeFileSecretStore(secretFile()));
    EXPECT_EQ(later.currentUser(), (AuthUser{"uid-1", QStringLiteral("ann@example.com")}));
    const CloudResult<QString> token = accessToken(later);
    ASSERT_TRUE(token.ok()) << token.error().description.toStdString();
    EXPECT_EQ(*token, "cloud-id-2");
    EXPECT_EQ(accessToken(later).value(), "cloud-id-2");
    EXPECT_EQ(service.refreshes(), 1) << "a fresh token is reused";

    ASSERT_TRUE(later.signOut().ok());
    EXPECT_FALSE(later.currentUser());
    EXPECT_EQ(accessToken(later).value(), "");
    EXPECT_FALSE(RestCloudAuth(http_, service.options(), makeFileSecretStore(secretFile())).currentUser());
}

TEST_F(CloudServicesTest, ARefusedOrEmptySignInKeepsNobody) {
    AuthServiceStandIn service;
    RestCloudAuth auth(http_, service.options(), makeFileSecretStore(secretFile()));
    const SignIn refused = signIn(auth, AuthCredential::google("bad-token", "access"));
    EXPECT_FALSE(refused.user);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, int(AuthErrorCode::invalidCredential));

    const SignIn empty = signIn(auth, AuthCredential::google("no-user", "access"));
    EXPECT_FALSE(empty.user);
    EXPECT_FALSE(empty.error) << "an answer without a user is neither a user nor an error";
    EXPECT_FALSE(auth.currentUser());
    EXPECT_FALSE(QFile::exists(secretFile()));
}

TEST_F(CloudServicesTest, AnUnreadableKeptSignInIsSetAsideNotOverwritten) {
    ASSERT_TRUE(testing::writeFile(secretFile(), "{not json"));
    AuthServiceStandIn service;
    RestCloudAuth auth(http_, service.options(), makeFileSecretStore(secretFile()));
    EXPECT_FALSE(auth.currentUser());
    const QStringList kept = QDir(home_.dataHome() + "/PlumLoft").entryList({"cloud-auth.json.unreadable-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(testing::readFile(home_.dataHome() + "/PlumLoft/" + kept.front()), "{not json");
}

TEST_F(CloudServicesTest, StorageUploadsUnderThePathAndAnswersTheDownloadAddress) {
    LoopbackHttpServer storage([](const LoopbackHttpServer::Request& request) {
        EXPECT_EQ(request.header("Content-Type"), "application/zip");
        return jsonResponse(200, {{"name", "bug-reports-macos/AB12/screenshots.zip"},
                                  {"bucket", "demo.appspot.com"},
                                  {"downloadTokens", "tok-1,tok-2"}});
    });
    auto storageClient =
        makeRestCloudStorage(http_, QUrl(QString::fromLatin1(storage.baseUrl()) + "/v0/"), "demo.appspot.com", nullptr);
    const auto url = testing::awaitResult<QUrl>(loop_, [&](auto done) {
        storageClient->putData("bug-reports-macos/AB12/screenshots.zip", "PK\x03\x04", "application/zip", StorageWrite::replace,
                               done);
    });
    ASSERT_TRUE(url.ok()) << url.error().description.toStdString();
    EXPECT_EQ(storage.requests().front().target,
              "/v0/b/demo.appspot.com/o?uploadType=media&name=bug-reports-macos%2FAB12%2Fscreenshots.zip");
    EXPECT_EQ(storage.requests().front().body, QByteArray("PK\x03\x04"));
    EXPECT_EQ(url->toString(QUrl::FullyEncoded).section("/v0/", 1),
              "b/demo.appspot.com/o/bug-reports-macos%2FAB12%2Fscreenshots.zip?alt=media&token=tok-1");
}

TEST_F(CloudServicesTest, CreateOnlyUploadsAskForNoLiveObjectAndReportATakenPath) {
    bool taken = false;
    LoopbackHttpServer storage([&taken](const LoopbackHttpServer::Request&) {
        return taken ? LoopbackHttpServer::Response{412, {}, "conditionNotMet"}
                     : jsonResponse(200, {{"name", "r/a.txt"}, {"downloadTokens", "tok"}});
    });
    auto storageClient =
        makeRestCloudStorage(http_, QUrl(QString::fromLatin1(storage.baseUrl()) + "/v0/"), "demo.appspot.com", nullptr);
    const auto upload = [&] {
        return testing::awaitResult<QUrl>(
            loop_, [&](auto done) { storageClient->putData("r/a.txt", "a", "text/plain", StorageWrite::createOnly, done); });
    };
    ASSERT_TRUE(upload().ok());
    EXPECT_EQ(storage.requests().front().target, "/v0/b/demo.appspot.com/o?uploadType=media&name=r%2Fa.txt&ifGenerationMatch=0");
    taken = true;
    const auto refused = upload();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, int(CloudServiceErrorCode::alreadyExists));
}

TEST_F(CloudServicesTest, RemoteConfigAnswersDefaultsUntilAFetchIsActivatedAndKeepsItForTheNextLaunch) {
    LoopbackHttpServer remote([](const LoopbackHttpServer::Request& request) {
        EXPECT_TRUE(request.target.startsWith("/v1/projects/demo/namespaces/firebase:fetch?key=key-1"));
        EXPECT_EQ(jsonOf(request.body).value("appId").toString(), "1:app");
        return jsonResponse(200, {{"entries", QJsonObject{{"silentUpdates", "false"}, {"cohort", "b"}}}, {"state", "UPDATE"}});
    });
    CloudSettings settings;
    settings.projectId = "demo";
    settings.apiKey = "key-1";
    settings.appId = "1:app";
    const QString cache = home_.dataHome() + "/remote-config.json";
    const QUrl base(QString::fromLatin1(remote.baseUrl()) + "/v1/");
    {
        auto config = makeRestRemoteConfig(http_, base, settings, cache);
        config->setDefaults({{"silentUpdates", true}, {"cohort", "a"}, {"other", "x"}});
        EXPECT_TRUE(config->boolValue("silentUpdates"));
        const auto fetched = testing::awaitResult<std::monostate>(loop_, [&](auto done) { config->fetchAndActivate(done); });
        ASSERT_TRUE(fetched.ok()) << fetched.error().description.toStdString();
        EXPECT_FALSE(config->boolValue("silentUpdates"));
        EXPECT_EQ(config->stringValue("cohort"), "b");
        EXPECT_EQ(config->stringValue("other"), "x");
    }
    auto later = makeRestRemoteConfig(http_, base, settings, cache);
    EXPECT_EQ(later->stringValue("cohort"), "b");
}

TEST_F(CloudServicesTest, WithoutAProjectEveryServiceSaysNotConfigured) {
    CloudServices services = makeCloudServices(CloudSettings{}, nullptr, secretFile());
    EXPECT_FALSE(services.configured);
    EXPECT_FALSE(services.auth->currentUser());
    const auto upload = testing::awaitResult<QUrl>(
        loop_, [&](auto done) { services.storage->putData("x", "y", "text/plain", StorageWrite::replace, done); });
    ASSERT_FALSE(upload.ok());
    EXPECT_EQ(upload.error().code, int(CloudServiceErrorCode::notConfigured));
    const auto read = testing::awaitResult<DocumentSnapshot>(
        loop_, [&](auto done) { services.database->getDocument(DocumentRef("a/b"), done); });
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(isDatabaseError(read.error(), DatabaseErrorCode::notConfigured));
    services.remoteConfig->setDefaults({{"flag", true}});
    EXPECT_TRUE(services.remoteConfig->boolValue("flag"));
}

TEST_F(CloudServicesTest, TheProcessDatabaseFollowsTheServicesInstalledAtEachCall) {
    // Made while the process still runs on the unconfigured services, as process-wide objects are.
    const std::shared_ptr<DocumentDatabase> database = makeProcessDocumentDatabase();
    const auto read = [&] {
        return testing::awaitResult<DocumentSnapshot>(loop_,
                                                      [&](auto done) { database->getDocument(DocumentRef("kivos/K1"), done); });
    };
    const auto before = read();
    ASSERT_FALSE(before.ok());
    EXPECT_TRUE(isDatabaseError(before.error(), DatabaseErrorCode::notConfigured));

    const auto harness = testing::makeEmbeddedHarness();
    ASSERT_TRUE(harness->store().setDocument(DocumentRef("kivos/K1"), {{"name", "Desk"}}).ok());
    CloudServices configured = CloudServices::unconfigured();
    configured.configured = true;
    configured.database = std::shared_ptr<DocumentDatabase>(std::shared_ptr<void>(), &harness->database());
    CloudServices::setShared(&configured);
    const auto after = read();
    CloudServices::setShared(nullptr);
    ASSERT_TRUE(after.ok()) << after.error().description.toStdString();
    EXPECT_TRUE(after->exists);
    EXPECT_EQ(after->data.value("name").toString(), QStringLiteral("Desk"));
    EXPECT_FALSE(read().ok()) << "back on the unconfigured services";
}

}  // namespace
}  // namespace plumloft
