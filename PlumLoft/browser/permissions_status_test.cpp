#include "PlumLoft/browser/permissions_status.h"

#include <gtest/gtest.h>

#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

class PermissionsStatusTest : public ::testing::Test {
protected:
    PermissionsStatusTest() {
        scripting_.setHandler([this](const BrowserScript& script) {
            return refused_.contains(script.browser) ? BrowserScriptResult::failure(QStringLiteral("refused"))
                                                     : BrowserScriptResult::success(QString());
        });
    }

    void install(const QString& bundleId) {
        workspace_.addInstalled({bundleId, bundleId, QStringLiteral("/apps/") + bundleId, {}});
    }
    void run(const QString& bundleId) { workspace_.launch({bundleId, bundleId, 1, std::nullopt, std::nullopt}); }
    void settle() {
        for (int i = 0; i < 20; ++i) {
            loop_.runUntilIdle();
            status_.waitForScriptQueueForTesting();
        }
        loop_.runUntilIdle();
    }
    void opened(const QString& bundleId) {
        center_.post(QStringLiteral("appOpened"),
                     {{QStringLiteral("bundleId"), bundleId}, {QStringLiteral("appName"), bundleId}});
        settle();
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    NotificationCenter center_;
    FakeWorkspace workspace_;
    FakeBrowserScripting scripting_;
    QStringList refused_;
    PermissionsStatus status_{workspace_, scripting_, center_};
};

TEST_F(PermissionsStatusTest, FullCheckProbesRunningBrowsersAndRemembersTheOthers) {
    install(QStringLiteral("com.google.Chrome"));
    run(QStringLiteral("com.google.Chrome"));
    install(QStringLiteral("com.brave.Browser"));
    run(QStringLiteral("com.brave.Browser"));
    install(QStringLiteral("com.apple.Safari"));
    refused_ << QStringLiteral("Brave Browser");

    status_.checkBrowsers();
    settle();

    EXPECT_TRUE(status_.chromeInstalled.get());
    EXPECT_TRUE(status_.chromePermissionGranted.get());
    EXPECT_TRUE(status_.braveInstalled.get());
    EXPECT_FALSE(status_.bravePermissionGranted.get());
    EXPECT_TRUE(status_.safariInstalled.get());
    EXPECT_FALSE(status_.safariPermissionGranted.get());
    EXPECT_FALSE(status_.edgeInstalled.get());
    EXPECT_EQ(status_.browsersNeedingRun.get(), std::set<QString>{QStringLiteral("Safari")});

    const auto scripts = scripting_.scripts();
    ASSERT_EQ(scripts.size(), 2u) << "only running browsers are probed, one after the other";
    EXPECT_EQ(scripts[0].browser, QStringLiteral("Google Chrome"));
    EXPECT_EQ(scripts[0].arguments.value(QStringLiteral("form")), QStringLiteral("windowWalk"));
    EXPECT_EQ(scripts[1].browser, QStringLiteral("Brave Browser"));
    EXPECT_EQ(scripts[1].arguments.value(QStringLiteral("form")), QStringLiteral("windowCount"));
}

TEST_F(PermissionsStatusTest, OpeningAnInstalledUngrantedBrowserProbesItAlone) {
    install(QStringLiteral("com.apple.Safari"));
    status_.checkBrowsers();
    settle();
    ASSERT_EQ(status_.browsersNeedingRun.get(), std::set<QString>{QStringLiteral("Safari")});

    run(QStringLiteral("com.apple.Safari"));
    opened(QStringLiteral("com.apple.Safari"));
    EXPECT_TRUE(status_.safariPermissionGranted.get());
    EXPECT_TRUE(status_.browsersNeedingRun->empty());
    EXPECT_EQ(scripting_.scripts().size(), 1u);

    // Granted, not installed by the last check, or not in the table: not probed again.
    opened(QStringLiteral("com.apple.Safari"));
    install(QStringLiteral("com.google.Chrome"));
    run(QStringLiteral("com.google.Chrome"));
    opened(QStringLiteral("com.google.Chrome"));
    opened(QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(scripting_.scripts().size(), 1u);
}

TEST_F(PermissionsStatusTest, AGrantedBrowserThatIsClosedStaysGranted) {
    install(QStringLiteral("com.google.Chrome"));
    run(QStringLiteral("com.google.Chrome"));
    status_.checkBrowsers();
    settle();
    ASSERT_TRUE(status_.chromePermissionGranted.get());
    workspace_.terminate(
        {QStringLiteral("com.google.Chrome"), QStringLiteral("com.google.Chrome"), 1, std::nullopt, std::nullopt});
    status_.checkBrowsers();
    settle();
    EXPECT_TRUE(status_.chromePermissionGranted.get());
    EXPECT_EQ(status_.browsersNeedingRun.get(), std::set<QString>{QStringLiteral("Chrome")});
}

}  // namespace
}  // namespace plumloft
