#include "PlumLoft/cloud/account_identity.h"

#include <gtest/gtest.h>

#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fakes.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_services.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/network/loopback_listener.h"

namespace plumloft {
namespace {

class AccountIdentityTest : public ::testing::Test {
protected:
    AccountIdentityTest() {
        AccountSession::Environment environment;
        environment.auth = CloudServices::shared().auth;
        environment.database = CloudServices::shared().database;
        environment.defaults = &sharedDefaults();
        environment.notifications = &NotificationCenter::defaultCenter();
        environment.network = &LoopbackNetwork::system();
        session_ = std::make_unique<AccountSession>(std::move(environment));
        AccountSession::setShared(session_.get());
    }
    ~AccountIdentityTest() override {
        AccountSession::setShared(nullptr);
        AccountIdentity::setShared(nullptr);
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    std::unique_ptr<AccountSession> session_;
};

TEST_F(AccountIdentityTest, TheProcessAccountIsTheSignInSessions) {
    AccountIdentity& account = AccountIdentity::shared();
    EXPECT_FALSE(account.isSignedIn());
    EXPECT_EQ(account.userId(), std::nullopt);

    AccountInfo info;
    info.socialUserId = QStringLiteral("6F1C0E2A-0000-4000-8000-000000000001");
    info.email = QStringLiteral("ann@mail.example");
    session_->state.set(AccountState::signedIn(info));
    EXPECT_TRUE(account.isSignedIn());
    EXPECT_EQ(account.userId(), info.socialUserId);
    EXPECT_EQ(account.email(), info.email);

    // Signed in, but the user document is not known yet: no cloud operation may run.
    info.socialUserId.clear();
    session_->state.set(AccountState::signedIn(info));
    EXPECT_TRUE(account.isSignedIn());
    EXPECT_EQ(account.userId(), std::nullopt);

    const auto token = account.identityToken();
    ASSERT_FALSE(token.ok()) << "no authentication service is configured";
    EXPECT_EQ(token.error().domain, QString::fromLatin1(kCloudAuthErrorDomain));

    testing::FakeAccount fake(QStringLiteral("U7"));
    AccountIdentity::setShared(&fake);
    EXPECT_EQ(AccountIdentity::shared().userId(), QStringLiteral("U7"));
}

}  // namespace
}  // namespace plumloft
