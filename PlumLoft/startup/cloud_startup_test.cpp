#include "PlumLoft/startup/cloud_startup.h"

#include <gtest/gtest.h>

#include "PlumLoft/blocking/sign_in_flow.h"
#include "PlumLoft/cloud/account_session.h"
#include "platform/cloud/cloud_services.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

TEST(CloudStartup, InstallsTheServicesTheSessionAndTheSignInFlowForTheLifeOfTheProcess) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    qputenv("PLUMLOFT_APPLE_SIGN_IN_PAGE", "https://signin.example.com/");
    qputenv("PLUMLOFT_CLOUD_AUTH_DOMAIN", "demo.auth.example");
    FakeWorkspace workspace;
    {
        const auto cloud = configureCloudServices(workspace);
        EXPECT_FALSE(CloudServices::shared().configured) << "no project is set";
        EXPECT_FALSE(AccountSession::shared().state->isSignedIn());
        EXPECT_TRUE(SignInFlow::shared().isSignInFlowURL("https://signin.example.com/?provider=apple"));
        EXPECT_TRUE(SignInFlow::shared().isSignInFlowURL("demo.auth.example/__/auth/handler"));
        EXPECT_TRUE(SignInFlow::shared().isSignInFlowURL("http://127.0.0.1:50211/callback"));
        EXPECT_FALSE(SignInFlow::shared().isSignInFlowURL("https://example.com/"));
        loop.runUntilIdle();
    }
    EXPECT_FALSE(SignInFlow::shared().isSignInFlowURL("https://signin.example.com/")) << "the empty default is back";
    qunsetenv("PLUMLOFT_APPLE_SIGN_IN_PAGE");
    qunsetenv("PLUMLOFT_CLOUD_AUTH_DOMAIN");
}

}  // namespace
}  // namespace plumloft
