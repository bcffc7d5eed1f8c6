#include "PlumLoft/startup/launch_at_login_status.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/service-management/fake_service_management.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(LaunchAtLoginStatusTest, StatusNames) {
    const std::pair<int, const char*> cases[] = {
        {0, "notRegistered"}, {1, "enabled"}, {2, "requiresApproval"}, {3, "notFound"}, {4, "unknown(4)"}, {-1, "unknown(-1)"},
    };
    for (const auto& [status, name] : cases) {
        EXPECT_EQ(launchAtLoginStatusName(status), QString::fromLatin1(name));
    }
}

class LaunchAtLoginStatusCheckTest : public ::testing::Test {
protected:
    LaunchAtLoginStatusCheckTest() { Logger::setClients(&profile_, &selfHosted_); }
    ~LaunchAtLoginStatusCheckTest() override { Logger::setClients(nullptr, nullptr); }

    int logCount(const std::string& line) const {
        const std::string text = home_.readLog().toStdString();
        int count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++count;
        }
        return count;
    }
    std::vector<QString> events() const { return plumloft::eventNames(profile_.events()); }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    FakeAppService loginItem_;
};

TEST_F(LaunchAtLoginStatusCheckTest, LostLoginItemIsRegisteredAgainWhenWanted) {
    LaunchAtLoginStatus status(&loginItem_);
    EXPECT_EQ(status.status.get(), ServiceStatus::notRegistered);
    status.check(true, QStringLiteral("active"));
    EXPECT_EQ(loginItem_.registerCalls, 1);
    EXPECT_EQ(status.status.get(), ServiceStatus::enabled);
    EXPECT_EQ(logCount("{ APP} Launch at login (active): intended=true status=enabled\n"), 1);

    // Wanted off while it is on: nothing is unregistered, and an unchanged status is not logged again.
    status.check(false, QStringLiteral("active"));
    EXPECT_EQ(loginItem_.unregisterCalls, 0);
    EXPECT_EQ(status.status.get(), ServiceStatus::enabled);
    EXPECT_EQ(logCount("Launch at login (active)"), 1);
    EXPECT_TRUE(events().empty());
}

TEST_F(LaunchAtLoginStatusCheckTest, FailingRegistrationIsTriedAndLoggedOnEveryCheck) {
    loginItem_.registerError = ServiceError{QStringLiteral("could not write the entry")};
    LaunchAtLoginStatus status(&loginItem_);
    for (int activation = 0; activation < 3; ++activation) {
        status.check(true, QStringLiteral("active"));
    }
    EXPECT_EQ(loginItem_.registerCalls, 3);
    EXPECT_EQ(logCount("{ APP} Launch at login: registering again failed: could not write the entry\n"), 3);
    EXPECT_EQ(logCount("Launch at login (active)"), 0) << "the status never changed";
    EXPECT_EQ(status.status.get(), ServiceStatus::notRegistered);
}

TEST_F(LaunchAtLoginStatusCheckTest, LaunchCheckLogsAndReportsEvenWhenNothingChanged) {
    loginItem_.setStatus(ServiceStatus::requiresApproval);
    LaunchAtLoginStatus status(&loginItem_);
    status.check(true, QStringLiteral("launch"));
    EXPECT_EQ(loginItem_.registerCalls, 0) << "only a missing login item is registered again";
    EXPECT_EQ(logCount("{ APP} Launch at login (launch): intended=true status=requiresApproval\n"), 1);
    ASSERT_EQ(profile_.events().size(), 1u);
    EXPECT_EQ(profile_.events()[0].name, QStringLiteral("launchAtLoginStatus"));
    const QVariantMap expected{{QStringLiteral("intended"), true},
                               {QStringLiteral("status"), QStringLiteral("requiresApproval")}};
    EXPECT_EQ(profile_.events()[0].properties, expected);

    status.check(true, QStringLiteral("retry"));
    EXPECT_EQ(profile_.events().size(), 1u) << "the event belongs to the launch check";
}

TEST_F(LaunchAtLoginStatusCheckTest, RefreshSoonReadsTheStatusHalfASecondLater) {
    LaunchAtLoginStatus status(&loginItem_);
    std::vector<ServiceStatus> published;
    Subscription subscription = status.status.sink([&](const ServiceStatus& value) { published.push_back(value); });
    status.refreshSoon();
    loginItem_.setStatus(ServiceStatus::enabled);
    loop_.advance(0.49);
    EXPECT_TRUE(published.empty());
    loop_.advance(0.01);
    EXPECT_EQ(published, std::vector<ServiceStatus>{ServiceStatus::enabled});
    EXPECT_EQ(status.status.get(), ServiceStatus::enabled);
}

TEST_F(LaunchAtLoginStatusCheckTest, WithoutItsOwnLoginItemItUsesTheSharedLayersAtEachUse) {
    LaunchAtLoginStatus status;
    EXPECT_EQ(status.status.get(), ServiceStatus::notFound) << "no layer chosen yet";
    FakeServiceManagement services;
    services.fakeMainApp().setStatus(ServiceStatus::enabled);
    ServiceManagement::setShared(&services);
    status.check(true, QStringLiteral("active"));
    ServiceManagement::setShared(nullptr);
    EXPECT_EQ(status.status.get(), ServiceStatus::enabled);
}

}  // namespace
}  // namespace plumloft
