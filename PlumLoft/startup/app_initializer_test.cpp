#include "PlumLoft/startup/app_initializer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/startup/block_window_registry.h"
#include "PlumLoft/startup/testing/startup_fakes.h"
#include "PlumLoft/startup/window_manager.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

using testing::FakeAppWindow;
using ::testing::HasSubstr;

const RunningApplication kChat{
    QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), 300, std::nullopt, std::nullopt, std::nullopt};
const RunningApplication kEditor{
    QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 200, std::nullopt, std::nullopt, std::nullopt};

PauseConfig chatPause(qint64 unlockSeconds = 60) {
    PauseConfig config;
    config.activePause = true;
    config.name = QStringLiteral("Chat");
    config.bundleId = kChat.bundleIdentifier;
    config.pauseTimeSeconds = 10;
    config.unlockTimeSeconds = unlockSeconds;
    return config;
}

// The presenter with a fake workspace, block windows made as fakes, and the real registries.
class AppInitializerTest : public ::testing::Test {
protected:
    AppInitializerTest() {
        Logger::setClients(&profile_, &selfHosted_);
        WindowManager::shared().forgetAll();
        workspace_.launch(kEditor);
        workspace_.launch(kChat);
        presenter_ = std::make_unique<AppInitializer>(AppInitializer::Environment{
            workspace_, center_, registry_, WindowManager::shared(), [this](const PauseConfig& config) {
                made_.push_back(config);
                auto window = std::make_shared<FakeAppWindow>(QStringLiteral("block:") + config.bundleId);
                windows_.push_back(window);
                return window;
            }});
        presenter_->setUpObservers();
    }
    ~AppInitializerTest() override {
        presenter_.reset();
        WindowManager::shared().forgetAll();
        Logger::setClients(nullptr, nullptr);
    }

    void requestBlock(const PauseConfig& config) {
        center_.post(QStringLiteral("shouldActivateBlockScreen"), {{QStringLiteral("pauseConfig"), QVariant::fromValue(config)}});
        loop_.runUntilIdle();
    }
    void scheduleRelock(const PauseConfig& config) {
        center_.post(QStringLiteral("SCHEDULE_RELOCK"), {{QStringLiteral("pauseConfig"), QVariant::fromValue(config)}});
    }
    int blockedEvents() const {
        int count = 0;
        for (const auto& event : profile_.events()) {
            count += event.name == QLatin1String("shieldActionBlocked");
        }
        return count;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    NotificationCenter center_;
    FakeWorkspace workspace_;
    BlockWindowRegistry registry_;
    std::vector<PauseConfig> made_;
    std::vector<std::shared_ptr<FakeAppWindow>> windows_;
    std::unique_ptr<AppInitializer> presenter_;
};

TEST_F(AppInitializerTest, HidesTheApplicationAndShowsTheWindowHalfASecondLater) {
    workspace_.userActivates(kChat);
    auto settings = std::make_shared<FakeAppWindow>(QStringLiteral("settings"));
    settings->makeKeyAndOrderFront();
    WindowManager::shared().registerWindow(QStringLiteral("settings"), settings);

    requestBlock(chatPause());
    EXPECT_THAT(workspace_.hiddenApplications(), ::testing::ElementsAre(kChat));
    EXPECT_EQ(blockedEvents(), 1);
    const auto blocked = profile_.events().back().properties;
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->value(QStringLiteral("type")), QStringLiteral("app"));
    EXPECT_EQ(blocked->value(QStringLiteral("isTimeLimited")), false);
    EXPECT_EQ(blocked->value(QStringLiteral("isBlocked")), false);

    loop_.advance(0.49);
    EXPECT_TRUE(made_.empty());
    loop_.advance(0.01);
    ASSERT_EQ(made_.size(), 1u);
    EXPECT_EQ(made_[0], chatPause());
    EXPECT_TRUE(windows_[0]->isKeyWindow());
    EXPECT_TRUE(registry_.hasWindow(kChat.bundleIdentifier));
    EXPECT_EQ(settings->closes, 1) << "a settings window that is open is closed first";
    EXPECT_EQ(workspace_.hiddenApplications().size(), 2u) << "hidden again, in case it came back in the half second";
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} Blocking app"));
}

TEST_F(AppInitializerTest, IgnoresRequestsWithinHalfASecondOfTheLastOneActedOn) {
    requestBlock(chatPause());
    loop_.advance(0.3);
    requestBlock(chatPause());
    EXPECT_EQ(blockedEvents(), 1) << "0.3 s after the first";
    loop_.advance(0.3);
    requestBlock(chatPause());
    EXPECT_EQ(blockedEvents(), 2) << "0.6 s after the first one acted on, though 0.3 s after the ignored one";
    // A request without a configuration counts for the de-bounce but shows nothing.
    loop_.advance(1);
    center_.post(QStringLiteral("shouldActivateBlockScreen"), {{QStringLiteral("pauseConfig"), QStringLiteral("no config")}});
    loop_.advance(1);
    EXPECT_EQ(blockedEvents(), 2);
    EXPECT_EQ(made_.size(), 2u);
}

TEST_F(AppInitializerTest, RelockShowsTheWindowAgainOneSecondAfterTheUnlockWhenTheAppIsInFront) {
    workspace_.userActivates(kChat);
    scheduleRelock(chatPause(60));
    EXPECT_TRUE(presenter_->hasRelockTimer(kChat.bundleIdentifier));
    loop_.advance(60.9);
    EXPECT_EQ(blockedEvents(), 0);
    loop_.advance(0.1);
    EXPECT_EQ(blockedEvents(), 1) << "61 s after the relock was scheduled";
    loop_.advance(0.5);
    EXPECT_EQ(made_.size(), 1u);

    // Another application in front: nothing is shown.
    workspace_.userActivates(kEditor);
    scheduleRelock(chatPause(5));
    loop_.advance(10);
    EXPECT_EQ(blockedEvents(), 1);
    EXPECT_EQ(made_.size(), 1u);
}

TEST_F(AppInitializerTest, RelockIsNotHeldBackByTheDebounce) {
    requestBlock(chatPause(0));
    loop_.advance(0.7);
    workspace_.userActivates(kChat);
    scheduleRelock(chatPause(0));  // fires at 1.7 s
    loop_.advance(0.8);
    requestBlock(chatPause(0));  // accepted at 1.5 s
    EXPECT_EQ(blockedEvents(), 2);
    workspace_.userActivates(kChat);
    loop_.advance(0.2);
    EXPECT_EQ(blockedEvents(), 3) << "the relock 0.2 s after an accepted request still shows";
}

TEST_F(AppInitializerTest, ASecondUnlockReplacesTheFirstRelockTimer) {
    workspace_.userActivates(kChat);
    scheduleRelock(chatPause(60));
    loop_.advance(30);
    scheduleRelock(chatPause(60));
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} Cancelled existing relock timer for org.example.Chat"));
    loop_.advance(40);
    EXPECT_EQ(blockedEvents(), 0) << "the first timer would have fired at 61 s";
    loop_.advance(22);
    EXPECT_EQ(blockedEvents(), 1);

    presenter_->cancelAllRelockTimers();
    EXPECT_FALSE(presenter_->hasRelockTimer(kChat.bundleIdentifier));
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} Cleaned up relock timer for org.example.Chat"));
}

TEST_F(AppInitializerTest, WhereTheDesktopCannotHideTheAppTheWindowCoversItAtOnce) {
    WorkspaceCapabilities noMinimise{true, true, true, false, false};
    workspace_.setCapabilities(noMinimise);
    workspace_.userActivates(kChat);
    requestBlock(chatPause());
    ASSERT_EQ(made_.size(), 1u) << "no half second in which the app stays in sight";
    EXPECT_TRUE(windows_[0]->isKeyWindow());
    EXPECT_TRUE(registry_.hasWindow(kChat.bundleIdentifier));
    loop_.advance(1);
    EXPECT_EQ(made_.size(), 1u) << "and no second window after the delay";
}

TEST_F(AppInitializerTest, AnApplicationThatIsNotRunningStillGetsItsWindow) {
    PauseConfig gone = chatPause();
    gone.bundleId = QStringLiteral("org.example.Gone");
    requestBlock(gone);
    loop_.advance(0.5);
    EXPECT_TRUE(workspace_.hiddenApplications().empty());
    ASSERT_EQ(made_.size(), 1u);
    EXPECT_TRUE(registry_.hasWindow(QStringLiteral("org.example.Gone")));
}

// The registry: a window leaves it when it closes, whoever closes it; a second window for the same application
// replaces the first without leaving it on screen.
TEST_F(AppInitializerTest, BlockWindowsLeaveTheRegistryWhenTheyCloseAndAreNeverOrphaned) {
    auto first = std::make_shared<FakeAppWindow>(QStringLiteral("block:chat"));
    first->makeKeyAndOrderFront();
    registry_.addBlockWindow(first, kChat.bundleIdentifier);
    EXPECT_TRUE(registry_.isKeyOrMainWindow(kChat.bundleIdentifier));

    auto second = std::make_shared<FakeAppWindow>(QStringLiteral("block:chat"));
    second->makeKeyAndOrderFront();
    registry_.addBlockWindow(second, kChat.bundleIdentifier);
    EXPECT_EQ(first->closes, 1);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->hasCloseObserver());
    EXPECT_EQ(registry_.activeBundleIds(), std::vector<QString>{kChat.bundleIdentifier});

    second->close();  // as the pause view closes it after an unlock
    EXPECT_FALSE(registry_.hasWindow(kChat.bundleIdentifier));
    EXPECT_THAT(home_.readLog().toStdString(), HasSubstr("{ APP} Removing block window for org.example.Chat"));

    // The engine closes a window through the registry.
    auto third = std::make_shared<FakeAppWindow>(QStringLiteral("block:chat"));
    third->makeKeyAndOrderFront();
    registry_.addBlockWindow(third, kChat.bundleIdentifier);
    registry_.raiseWindow(kChat.bundleIdentifier);
    EXPECT_EQ(third->frontings, 2);
    registry_.closeWindow(kChat.bundleIdentifier);
    EXPECT_FALSE(third->isVisible());
    EXPECT_TRUE(registry_.activeBundleIds().empty());
}

TEST_F(AppInitializerTest, WindowManagerReusesTheMainWindowOfTheSameDesign) {
    WindowManager& windows = WindowManager::shared();
    int built = 0;
    auto build = [&] {
        ++built;
        return std::make_shared<FakeAppWindow>(QStringLiteral("settings"));
    };
    const auto first = windows.settingsWindow(build, true);
    EXPECT_EQ(windows.settingsWindow(build, true), first);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(windows.settingsWindowIsRedesign(), true);
    const auto older = windows.settingsWindow(build, false);
    EXPECT_NE(older, first);
    EXPECT_EQ(std::static_pointer_cast<FakeAppWindow>(first)->closes, 1);
    EXPECT_EQ(windows.settingsWindowIsRedesign(), false);
    EXPECT_FALSE(windows.settingsWindow([] { return nullptr; }, true)) << "no main window can be made";

    windows.closeWindow(QStringLiteral("nothing"));
    windows.closeSettingsWindow();
    EXPECT_FALSE(windows.window(QStringLiteral("settings")));
    EXPECT_FALSE(windows.settingsWindowIsRedesign());
    const std::string log = home_.readLog().toStdString();
    EXPECT_THAT(log, HasSubstr("{SETT} Reusing existing settings window"));
    EXPECT_THAT(log, HasSubstr("{SETT} Rebuilding the settings window for the old design"));
    EXPECT_THAT(log, HasSubstr("{ APP} Window not found for identifier nothing"));
}

}  // namespace
}  // namespace plumloft
