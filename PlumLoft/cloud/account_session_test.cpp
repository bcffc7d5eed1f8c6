#include "PlumLoft/cloud/account_session.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>

#include "PlumLoft/cloud/testing/fake_google_sign_in_client.h"
#include "PlumLoft/cloud/testing/raw_http_client.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/document_database_client.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/cloud/rest_cloud_auth.h"
#include "platform/cloud/secret_store.h"
#include "platform/cloud/testing/auth_service_stand_in.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/loopback_listener.h"

namespace plumloft {
namespace {

using testing::pumpUntil;

const CollectionRef kUsers(QStringLiteral("pl_users"));
const QStringList kAccountKeys{"signInProvider", "socialUserId", "socialUserName", "signInEmail", "appleUserId"};

QString appleToken(const QByteArray& claims) {
    return QString::fromLatin1("eyJhbGciOiJSUzI1NiJ9." +
                               claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) + ".c2lnbmF0dXJl");
}

class AccountSessionTest : public ::testing::Test {
protected:
    AccountSessionTest() {
        Logger::setClients(&profile_, &selfHosted_);
        signInToken_ = notifications_.addObserver("didSignIn", [this](const Notification&) {
            ++didSignIn_;
            EXPECT_TRUE(session_->state->isSignedIn()) << "posted after the state changed";
        });
        signOutToken_ = notifications_.addObserver("didSignOut", [this](const Notification&) {
            ++didSignOut_;
            EXPECT_FALSE(session_->state->isSignedIn());
        });
    }
    ~AccountSessionTest() override {
        session_.reset();
        Logger::setClients(nullptr, nullptr);
    }

    std::shared_ptr<RestCloudAuth> makeAuth() {
        return std::make_shared<RestCloudAuth>(http_, authService_.options(),
                                               makeFileSecretStore(home_.dataHome() + "/auth.json"));
    }
    void launch(std::shared_ptr<DocumentDatabase> database = nullptr) {
        AccountSession::Environment environment;
        environment.cloudConfigured = true;
        environment.auth = auth_;
        environment.database = database ? database : database_;
        environment.google = google_;
        environment.googleClientId = QStringLiteral("client-1.apps.example");
        environment.applePageURL = QUrl(QStringLiteral("https://signin.example.com/"));
        environment.openURL = [this](const QUrl& address) { opened_.push_back(address); };
        environment.network = &LoopbackNetwork::system();
        environment.defaults = &sharedDefaults();
        environment.notifications = &notifications_;
        environment.fullUserName = [this] { return fullUserName_; };
        environment.afterLaunch = afterLaunch_;
        session_ = std::make_unique<AccountSession>(environment);
    }
    // The hosted page in the browser: posts the Apple token back to the listener it was opened with.
    std::future<QByteArray> browserPosts(const QString& token,
                                         const QByteArray& extra = "&appleNonce=raw-nonce&displayName=Mary+Ann+Smith") {
        EXPECT_TRUE(pumpUntil(loop_, [this] { return !opened_.empty(); }));
        const QUrlQuery query(opened_.back());
        const auto port = uint16_t(query.queryItemValue("port").toUInt());
        const QByteArray form = "state=" + query.queryItemValue("state").toLatin1() + "&appleIdToken=" + token.toLatin1() + extra;
        return testing::sendRaw(port, testing::callbackPost(port, form));
    }
    QByteArray await(std::future<QByteArray>& answer) {
        EXPECT_TRUE(pumpUntil(loop_, [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }
    void settle() {
        pumpUntil(
            loop_, [] { return false; }, 0.1);
    }
    // An earlier launch's cloud sign-in, still kept.
    void signInTo(RestCloudAuth& auth) {
        bool done = false;
        auth.signIn(AuthCredential::google("prior", "access"), [&](auto, auto) { done = true; });
        ASSERT_TRUE(pumpUntil(loop_, [&] { return done; }));
    }
    std::vector<DocumentSnapshot> userDocuments() { return store_->runQuery(Query(kUsers), {}).value().documents; }
    QVariantMap accountKeys() {
        QVariantMap keys;
        for (const QString& key : kAccountKeys) {
            if (sharedDefaults().contains(key)) {
                keys.insert(key, sharedDefaults().object(key));
            }
        }
        return keys;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    CurlHttpClient http_;
    testing::AuthServiceStandIn authService_;
    std::shared_ptr<RestCloudAuth> auth_ = makeAuth();
    std::shared_ptr<EmbeddedDocumentStore> store_ = EmbeddedDocumentStore::open();
    std::shared_ptr<DocumentDatabase> database_ = std::make_shared<DocumentDatabaseClient>(store_);
    std::shared_ptr<FakeGoogleSignInClient> google_ = std::make_shared<FakeGoogleSignInClient>();
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    NotificationCenter notifications_;
    ObserverToken signInToken_;
    ObserverToken signOutToken_;
    int didSignIn_ = 0;
    int didSignOut_ = 0;
    std::vector<QUrl> opened_;
    QString fullUserName_ = QStringLiteral("Mary Ann Smith");
    std::function<void(std::function<void()>)> afterLaunch_;
    std::unique_ptr<AccountSession> session_;
};

TEST_F(AccountSessionTest, AFirstAppleSignInCreatesTheUserDocumentAndKeepsTheAccount) {
    launch();
    EXPECT_EQ(*session_->state, AccountState::signedOut());
    session_->signInWithApple();
    EXPECT_TRUE(*session_->isWorking);
    EXPECT_TRUE(*session_->isWaitingForBrowser);
    auto browser = browserPosts(appleToken(R"({"sub":"001.apple","email":"ann@icloud.example"})"));
    ASSERT_TRUE(pumpUntil(loop_, [this] { return didSignIn_ == 1; }));
    const QByteArray page = await(browser);
    EXPECT_TRUE(page.contains("You're signed in")) << page.toStdString();

    const std::vector<DocumentSnapshot> users = userDocuments();
    ASSERT_EQ(users.size(), 1u);
    const DocumentData& fields = users[0].data;
    const QString id = users[0].documentID();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(id).hasMatch())
        << id.toStdString();
    EXPECT_EQ(fields.keys(), (QStringList{"appleId", "email", "firebaseUid", "firstName", "friends", "id", "inboundRequests",
                                          "lastName", "outboundRequests", "signInProvider", "userName"}));
    EXPECT_EQ(fields.value("id").toString(), id);
    EXPECT_EQ(fields.value("signInProvider").toString(), "apple.com");
    EXPECT_EQ(fields.value("firebaseUid").toString(), "uid-1");
    EXPECT_EQ(fields.value("firstName").toString(), "Mary");
    EXPECT_EQ(fields.value("lastName").toString(), "Ann Smith");
    EXPECT_EQ(fields.value("email").toString(), "ann@icloud.example");
    EXPECT_TRUE(QRegularExpression("^mary[0-9]{4}$").match(fields.value("userName").toString()).hasMatch());
    EXPECT_EQ(fields.value("appleId").toString(), "001.apple");
    EXPECT_TRUE(fields.value("friends").toList().isEmpty());

    EXPECT_EQ(*session_->state,
              AccountState::signedIn({"uid-1", id, "Mary Ann Smith", "ann@icloud.example", SignInProvider::apple}));
    EXPECT_FALSE(*session_->isWorking);
    EXPECT_FALSE(*session_->isWaitingForBrowser);
    EXPECT_FALSE(session_->webSignIn());
    EXPECT_EQ(accountKeys(), (QVariantMap{{"signInProvider", "apple.com"},
                                          {"socialUserId", id},
                                          {"socialUserName", "Mary Ann Smith"},
                                          {"signInEmail", "ann@icloud.example"},
                                          {"appleUserId", "001.apple"}}));
    EXPECT_EQ(authService_.lastPostBody().contains("nonce=raw-nonce"), true);
    ASSERT_EQ(profile_.events().size(), 1u);
    EXPECT_EQ(profile_.events()[0].name, "signIn");
    EXPECT_EQ(profile_.events()[0].properties, (QVariantMap{{"provider", "apple.com"}, {"platform", "macos"}}));

    // The next launch comes up signed in at once: no request, no notification, no event.
    const auto requestsBefore = authService_.requests().size();
    session_.reset();
    auth_ = makeAuth();
    launch();
    EXPECT_EQ(session_->state->account->socialUserId, id);
    settle();
    EXPECT_EQ(authService_.requests().size(), requestsBefore);
    EXPECT_EQ(didSignIn_, 1);
    EXPECT_EQ(profile_.events().size(), 1u);
}

TEST_F(AccountSessionTest, AppleFailuresShowTheAppleTextAndTellTheBrowser) {
    launch();
    struct Case {
        const char* name;
        QString token;
        QString expectedPage;
    };
    for (const Case& c : std::vector<Case>{{"the cloud refuses the credential", "bad-token", "Couldn't sign in"},
                                           {"the cloud answers no user", "no-user", "Couldn't sign in"}}) {
        SCOPED_TRACE(c.name);
        opened_.clear();
        session_->signInWithApple();
        auto browser = browserPosts(c.token);
        EXPECT_TRUE(await(browser).contains(c.expectedPage.toUtf8()));
        ASSERT_TRUE(pumpUntil(loop_, [this] { return !*session_->isWorking; }));
        EXPECT_EQ(*session_->errorMessage, QStringLiteral("Couldn't sign in with Apple. Check your connection and try again."));
        EXPECT_FALSE(session_->state->isSignedIn());
    }
    EXPECT_TRUE(userDocuments().empty());

    // A cancelled attempt shows nothing; a second attempt cancels the first, whose result only replies failed.
    session_->errorMessage.set(std::nullopt);
    opened_.clear();
    session_->signInWithApple();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return !opened_.empty(); }));
    const auto first = session_->webSignIn();
    session_->signInWithApple();
    EXPECT_NE(session_->webSignIn(), first);
    first->cancel();
    settle();
    EXPECT_TRUE(*session_->isWaitingForBrowser) << "the replaced attempt changes nothing";
    session_->webSignIn()->cancel();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return !*session_->isWorking; }));
    EXPECT_FALSE(*session_->isWaitingForBrowser);
    EXPECT_FALSE(session_->errorMessage->has_value());

    // The browser never answers: the attempt times out with the Apple text.
    opened_.clear();
    session_->signInWithApple();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return !opened_.empty(); }));
    loop_.advance(AppleWebSignIn::kTimeout);
    ASSERT_TRUE(pumpUntil(loop_, [this] { return session_->errorMessage->has_value(); }));
    EXPECT_FALSE(*session_->isWorking);
}

TEST_F(AccountSessionTest, GoogleSignInAndItsFailures) {
    launch();
    struct Case {
        const char* name;
        FakeGoogleSignInClient::Answer answer;
        std::optional<QString> expectedText;
    };
    const QString googleText = QStringLiteral("Couldn't sign in with Google. Check your connection and try again.");
    const std::vector<Case> cases{
        {"cancelled",
         {std::nullopt, GoogleSignInError{GoogleSignInError::kCancelled, "The user canceled the sign-in flow."}},
         std::nullopt},
        {"access denied", {std::nullopt, GoogleSignInError{1, "access_denied"}}, std::nullopt},
        {"another error", {std::nullopt, GoogleSignInError{2, "network"}}, googleText},
        {"no identity token", {GoogleSignInResult{std::nullopt, "access", {}, {}, {}}, std::nullopt}, googleText},
        {"the cloud refuses", {GoogleSignInResult{QStringLiteral("bad-token"), "access", {}, {}, {}}, std::nullopt}, googleText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session_->errorMessage.set(QStringLiteral("an old failure"));
        google_->answers = {c.answer};
        session_->signInWithGoogle();
        EXPECT_FALSE(session_->errorMessage->has_value()) << "cleared at the start";
        ASSERT_TRUE(pumpUntil(loop_, [this] { return !*session_->isWorking; }));
        settle();
        EXPECT_EQ(*session_->errorMessage, c.expectedText);
        EXPECT_FALSE(session_->state->isSignedIn());
        EXPECT_FALSE(*session_->isWaitingForBrowser) << "every answer from the browser ends the wait for it";
    }
    EXPECT_EQ(google_->clientId, "client-1.apps.example");

    // A stale Apple id must not reach the Google account's document.
    sharedDefaults().setString("appleUserId", "001.old");
    google_->answers = {{GoogleSignInResult{QStringLiteral("google-token"), "access", QStringLiteral("Ann"), QStringLiteral(""),
                                            QStringLiteral("ann@gmail.example")},
                         std::nullopt}};
    session_->signInWithGoogle();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return didSignIn_ == 1; }));
    const auto users = userDocuments();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].data.value("signInProvider").toString(), "google.com");
    EXPECT_FALSE(users[0].data.contains("appleId"));
    EXPECT_EQ(session_->state->account->displayName, "Ann ") << "a new document's name is not trimmed";
    EXPECT_FALSE(sharedDefaults().contains("appleUserId"));
    EXPECT_EQ(sharedDefaults().stringForKey("signInProvider"), QStringLiteral("google.com"));
    EXPECT_TRUE(authService_.lastPostBody().contains("access_token=access"));
}

TEST_F(AccountSessionTest, ALaunchWithoutAnAccountIdFindsTheOldestDocumentOrCreatesOneFromTheComputersName) {
    // Signed in to the cloud before, but the document was never bound.
    signInTo(*auth_);
    sharedDefaults().setString("signInProvider", "google.com");
    sharedDefaults().setString("appleUserId", "001.stale");
    ASSERT_TRUE(
        store_->setDocument(kUsers.document("B-phone"), {{"firebaseUid", "uid-1"}, {"firstName", "Ann"}, {"lastName", ""}}).ok());
    settle();
    ASSERT_TRUE(store_->setDocument(kUsers.document("A-later"), {{"firebaseUid", "uid-1"}, {"firstName", "Zed"}}).ok());
    launch();
    EXPECT_TRUE(*session_->isWorking || didSignIn_ == 0);
    ASSERT_TRUE(pumpUntil(loop_, [this] { return didSignIn_ == 1; }));
    EXPECT_EQ(session_->state->account->socialUserId, "B-phone") << "the oldest document, not the first by id";
    EXPECT_EQ(session_->state->account->displayName, "Ann");
    EXPECT_EQ(session_->state->account->email, "ann@example.com");
    EXPECT_EQ(userDocuments().size(), 2u);

    // Nothing found: created from the computer's full user name, without the stale Apple id.
    session_.reset();
    ASSERT_TRUE(store_
                    ->commit({mutationForDelete(kUsers.document("B-phone")).value(),
                              mutationForDelete(kUsers.document("A-later")).value()},
                             {})
                    .ok());
    sharedDefaults().remove("socialUserId");
    for (const auto& [fullName, first, last] :
         std::vector<std::tuple<QString, QString, QString>>{{"Mary", "Mary", "User"}, {"", "PlumLoft", "User"}}) {
        fullUserName_ = fullName;
        didSignIn_ = 0;
        launch();
        ASSERT_TRUE(pumpUntil(loop_, [this] { return didSignIn_ == 1; }));
        const auto users = userDocuments();
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0].data.value("firstName").toString(), first);
        EXPECT_EQ(users[0].data.value("lastName").toString(), last);
        EXPECT_FALSE(users[0].data.contains("appleId"));
        session_.reset();
        ASSERT_TRUE(store_->commit({mutationForDelete(users[0].reference).value()}, {}).ok());
        sharedDefaults().remove("socialUserId");
    }
}

TEST_F(AccountSessionTest, TheLaunchLookupWaitsUntilTheApplicationIsOnTheScreen) {
    signInTo(*auth_);
    sharedDefaults().setString("signInProvider", "google.com");
    std::vector<std::function<void()>> held;
    afterLaunch_ = [&held](std::function<void()> work) { held.push_back(std::move(work)); };
    launch();
    settle();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_FALSE(*session_->isWorking);
    EXPECT_TRUE(userDocuments().empty()) << "nothing asked of the cloud before the window";

    held.front()();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return didSignIn_ == 1; }));
    EXPECT_EQ(userDocuments().size(), 1u);

    // Held again, and the session is gone before the window: the late lookup does nothing.
    session_.reset();
    ASSERT_TRUE(store_->commit({mutationForDelete(userDocuments()[0].reference).value()}, {}).ok());
    sharedDefaults().remove("socialUserId");
    held.clear();
    launch();
    session_.reset();
    held.front()();
    settle();
    EXPECT_TRUE(userDocuments().empty());
}

TEST_F(AccountSessionTest, SignOutRemovesExactlyTheFiveKeys) {
    signInTo(*auth_);
    for (const QString& key : kAccountKeys) {
        sharedDefaults().setString(key, key + "-value");
    }
    sharedDefaults().setString("signInProvider", "apple.com");
    sharedDefaults().setString("unrelated", "kept");
    launch();
    ASSERT_TRUE(session_->state->isSignedIn());
    session_->signOut();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return didSignOut_ == 1; }));
    EXPECT_TRUE(accountKeys().isEmpty());
    EXPECT_EQ(sharedDefaults().stringForKey("unrelated"), QStringLiteral("kept"));
    EXPECT_EQ(google_->signOuts, 1);
    EXPECT_EQ(profile_.events().back().name, "signOut");
    EXPECT_EQ(profile_.events().back().properties, (QVariantMap{{"reason", "manual"}, {"platform", "macos"}}));
    EXPECT_FALSE(auth_->currentUser());
}

TEST_F(AccountSessionTest, AFailedSignOutKeepsTheAccountAndItsKeys) {
    // The authentication client keeps the user but cannot forget it.
    class StuckAuth final : public CloudAuth {
    public:
        std::optional<AuthUser> currentUser() const override { return AuthUser{"uid-1", std::nullopt}; }
        void signIn(const AuthCredential&, SignInCompletion) override {}
        CloudStatus signOut() override { return authError(AuthErrorCode::storage); }
    };
    auth_.reset();
    sharedDefaults().setString("socialUserId", "U1");
    sharedDefaults().setString("socialUserName", "Ann");
    AccountSession::Environment environment;
    environment.cloudConfigured = true;
    environment.auth = std::make_shared<StuckAuth>();
    environment.database = database_;
    environment.google = google_;
    environment.defaults = &sharedDefaults();
    environment.notifications = &notifications_;
    session_ = std::make_unique<AccountSession>(environment);
    ASSERT_TRUE(session_->state->isSignedIn());
    session_->signOut();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return session_->errorMessage->has_value(); }));
    EXPECT_EQ(*session_->errorMessage, QStringLiteral("Couldn't sign out. Try again."));
    EXPECT_TRUE(session_->state->isSignedIn());
    EXPECT_EQ(accountKeys(), (QVariantMap{{"socialUserId", "U1"}, {"socialUserName", "Ann"}}));
    EXPECT_EQ(google_->signOuts, 1) << "the Google client stays signed out";
    EXPECT_EQ(didSignOut_, 0);
}

TEST_F(AccountSessionTest, LookupAndCreationFailuresAreTold) {
    // A database that cannot be reached: the lookup fails.
    launch(makeUnconfiguredDocumentDatabase());
    google_->answers = {{GoogleSignInResult{QStringLiteral("google-token"), "access", {}, {}, {}}, std::nullopt}};
    session_->signInWithGoogle();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return session_->errorMessage->has_value(); }));
    EXPECT_EQ(*session_->errorMessage, QStringLiteral("Couldn't reach your account. Check your connection and try again."));
    EXPECT_FALSE(*session_->isWorking);
    EXPECT_FALSE(session_->state->isSignedIn());
    EXPECT_EQ(sharedDefaults().stringForKey("signInProvider"), QStringLiteral("google.com"))
        << "written once the cloud sign-in worked";
    EXPECT_FALSE(sharedDefaults().contains("socialUserId"));
}

TEST(AccountNames, SplittingAndUserNames) {
    struct Split {
        QString full;
        QString first;
        QString last;
    };
    for (const Split& c : std::vector<Split>{{"Mary Ann Smith", "Mary", "Ann Smith"},
                                             {" Mary  Ann", "Mary", "Ann"},
                                             {"Mary", "Mary", ""},
                                             {"", "", ""},
                                             {"   ", "", ""}}) {
        EXPECT_EQ(splitFullName(c.full), std::make_pair(c.first, c.last)) << c.full.toStdString();
    }
    struct Name {
        QString first;
        const char* pattern;
    };
    for (const Name& c : std::vector<Name>{{"O'Brien", "^obrien[0-9]{4}$"},
                                           {"R2-D2", "^rd[0-9]{4}$"},
                                           {QStringLiteral("\u00c9mile"), "^\u00e9mile[0-9]{4}$"},
                                           {"", "^plumloft[0-9]{4}$"},
                                           {"42", "^plumloft[0-9]{4}$"}}) {
        const QString name = makeUserName(c.first);
        EXPECT_TRUE(QRegularExpression(QString::fromUtf8(c.pattern)).match(name).hasMatch()) << name.toStdString();
        const int digits = name.right(4).toInt();
        EXPECT_GE(digits, 1000);
        EXPECT_LE(digits, 9999);
    }
}

}  // namespace
}  // namespace plumloft
