#include "PlumLoft/older-main-window/trigger_always_on.h"

#include <gtest/gtest.h>

#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/service-management/fake_service_management.h"

namespace plumloft {
namespace {

// The panel's answers: appearing switches launch at login off; only "Allow" switches it on.
TEST(TriggerAlwaysOnTest, LaunchAtLoginIsOnOnlyAfterAllow) {
    testing::TemporaryHome home;
    FakeProfileAnalyticsClient profile;
    FakeSelfHostedAnalyticsClient selfHosted;
    Logger::setClients(&profile, &selfHosted);
    FakeAppService loginItem;
    loginItem.setStatus(ServiceStatus::enabled);
    int dismissed = 0;
    TriggerAlwaysOn panel(loginItem, [&] { ++dismissed; });

    panel.appeared();
    EXPECT_EQ(loginItem.status(), ServiceStatus::notRegistered) << "closing the window without an answer leaves it off";
    panel.notNow();
    EXPECT_EQ(loginItem.status(), ServiceStatus::notRegistered);
    panel.appeared();
    panel.allow();
    EXPECT_EQ(loginItem.status(), ServiceStatus::enabled);
    EXPECT_EQ(dismissed, 2);
    EXPECT_EQ(eventNames(selfHosted.events()),
              (std::vector<QString>{
                  QStringLiteral("onboardingOnAppearLaunchAtLogin"), QStringLiteral("onboardingCanceledLaunchAtLogin"),
                  QStringLiteral("onboardingOnAppearLaunchAtLogin"), QStringLiteral("onboardingEnabledLaunchAtLogin")}));
    Logger::setClients(nullptr, nullptr);
}

}  // namespace
}  // namespace plumloft
