#include "PlumLoft/bug-report/account_context.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/document_database.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/cloud/testing/document_database_harness.h"
#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

class SignedInAs final : public CloudAuth {
public:
    std::optional<AuthUser> user;
    std::optional<AuthUser> currentUser() const override { return user; }
    void signIn(const AuthCredential&, SignInCompletion) override {}
    CloudStatus signOut() override { return cloudSuccess(); }
};

QVariantMap account(const QString& uid, const QString& provider) {
    return {{"id", uid + "-doc"}, {"firebaseUid", uid}, {"signInProvider", provider}, {"email", "ada@example.com"}};
}

class AccountContextTest : public ::testing::Test {
protected:
    AccountContextTest() : harness_(testing::makeEmbeddedHarness()) {}

    void store(const QString& id, const QVariantMap& data) {
        ASSERT_TRUE(harness_->store().setDocument(DocumentRef("users/" + id), data).ok());
    }
    QString line() {
        std::optional<QString> written;
        logAccountContext(auth_, harness_->database(), QStringLiteral("privaterelay.example"),
                          [&](const QString& text) { written = text; });
        EXPECT_TRUE(testing::pumpUntil(loop_, [&] { return written.has_value(); }));
        return written.value_or(QString());
    }

    ManualRunLoop loop_;
    std::unique_ptr<testing::DocumentDatabaseHarness> harness_;
    SignedInAs auth_;
};

TEST_F(AccountContextTest, SaysWhyNoLookupWasMade) {
    EXPECT_TRUE(line().startsWith("Account context: "));
    for (const std::optional<QString>& email : {std::optional<QString>(), std::optional<QString>("")}) {
        auth_.user = AuthUser{"u1", email};
        EXPECT_EQ(line(), "Account context: firebaseUid=u1, no email on Auth user");
    }
    auth_.user = AuthUser{"u1", QStringLiteral("x7@privaterelay.example")};
    EXPECT_EQ(line(), "Account context: firebaseUid=u1, email is Apple private-relay \u2014 cross-provider dupe not possible");
}

TEST_F(AccountContextTest, CountsTheOtherAccountsUnderTheSameAddress) {
    auth_.user = AuthUser{"u1", QStringLiteral("ada@example.com")};
    EXPECT_EQ(line(), "Account context: firebaseUid=u1, no cross-provider duplicates") << "no documents at all";
    store("own", account("u1", "apple"));
    EXPECT_EQ(line(), "Account context: firebaseUid=u1, no cross-provider duplicates");
    store("other", account("u2", "google"));
    store("elsewhere", {{"firebaseUid", "u9"}, {"email", "someone@example.com"}});
    EXPECT_EQ(line(),
              "Account context: firebaseUid=u1, provider=apple, this user has 1 other PlumLoft account(s) under the "
              "same email (provider=google). If this report mentions lost Kivo, friends, or tip status, the data may "
              "live on the other account.");
}

TEST_F(AccountContextTest, WithoutItsOwnDocumentTheProviderIsUnknown) {
    auth_.user = AuthUser{"u1", QStringLiteral("ada@example.com")};
    store("a", account("u2", "google"));
    QVariantMap noUid = account("u3", "apple");
    noUid.remove("firebaseUid");
    store("b", noUid);
    EXPECT_TRUE(line().contains("provider=unknown, this user has 2 other PlumLoft account(s)"));
}

TEST(PLUserTest, ReadsDocumentsLenientlyAndJsonStrictly) {
    const PLUser loose = PLUser::fromDocumentData({{"signInProvider", "GOOGLE"}, {"firstName", 3}, {"appleId", "a.1"}});
    EXPECT_EQ(loose.signInProvider, SignInProvider::apple);
    EXPECT_TRUE(loose.id.isEmpty());
    EXPECT_TRUE(loose.firstName.isEmpty());
    EXPECT_EQ(loose.appleId, QStringLiteral("a.1"));
    EXPECT_FALSE(loose.firebaseUid);
    EXPECT_EQ(PLUser::fromDocumentData({{"signInProvider", "google"}}).signInProvider, SignInProvider::google);

    PLUser user = PLUser::fromDocumentData(account("u1", "google"));
    const QJsonObject json = user.toJson();
    EXPECT_FALSE(json.contains("appleId")) << "absent, not null";
    EXPECT_EQ(PLUser::fromJson(json), user);
    QJsonObject missing = json;
    missing.remove("userName");
    EXPECT_FALSE(PLUser::fromJson(missing));
}

}  // namespace
}  // namespace plumloft
