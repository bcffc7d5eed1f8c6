#include "PlumLoft/main-window/shell_root_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/main-window/launch_at_login.h"
#include "PlumLoft/websites-home/testing/home_fixture.h"
#include "platform/service-management/fake_service_management.h"

namespace plumloft {
namespace {

class ShellRootModelTest : public testing::HomeFixture {
protected:
    ShellRootModelTest() { pendingShellRoute().reset(); }
    ~ShellRootModelTest() override {
        root_.reset();
        pendingShellRoute().reset();
        onboardingOnScreen() = false;
    }

    ShellRootModel& makeRoot(const std::vector<RizovOdurivInstance>& stored = {}) {
        startHome(stored);
        root_ = std::make_unique<ShellRootModel>(ShellRootModel::Environment{
            *engine_, *settings_, sharedDefaults(), NotificationCenter::defaultCenter(), state(), loginItem_,
            [this] { return *kivoIds_; }, [this](auto slot) { return kivoIds_.sink(slot); }});
        return *root_;
    }
    // A user who already has a website rule: the first run does not show.
    ShellRootModel& makeWorkingRoot(std::vector<RizovOdurivInstance> stored = {}) {
        if (stored.empty()) {
            stored.push_back(groupWithSites({QStringLiteral("news.example")}));
        }
        return makeRoot(stored);
    }
    void removeGroup(const QUuid& id) {
        auto list = engine_->rizovOdurivInstances.get();
        std::erase_if(list, [&](const RizovOdurivInstance& g) { return g.id == id; });
        engine_->rizovOdurivInstances.set(list);
    }

    FakeAppService loginItem_;
    Published<std::vector<QString>> kivoIds_;
    std::unique_ptr<ShellRootModel> root_;
};

TEST_F(ShellRootModelTest, PageRequestedDuringTheFirstRunWaitsAndReplacesWebsites) {
    ShellRootModel& root = makeRoot();
    ASSERT_TRUE(*root.showsFirstRun);
    root.onAppear();
    EXPECT_TRUE(onboardingOnScreen());
    EXPECT_FALSE(*root.shortcutsEnabled);

    openShellRoute(RedesignRoute::group(QUuid::createUuid()), {});
    openShellRoute(RedesignRoute::dailyGoal(), {});  // the later request wins
    loop_.runUntilIdle();
    EXPECT_EQ(*root.route, RedesignRoute::websites());
    EXPECT_TRUE(pendingShellRoute().has_value());

    root.finishFirstRun();
    EXPECT_EQ(*root.route, RedesignRoute::dailyGoal());
    EXPECT_FALSE(pendingShellRoute().has_value());
    EXPECT_TRUE(*root.shortcutsEnabled);
    EXPECT_FALSE(onboardingOnScreen());
}

TEST_F(ShellRootModelTest, ExistingRootTakesTheRouteOnTheNotification) {
    ShellRootModel& root = makeWorkingRoot();
    root.onAppear();
    int opens = 0;
    openShellRoute(RedesignRoute::dailyGoal(), [&] { ++opens; });
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(*root.route, RedesignRoute::websites());
    loop_.runUntilIdle();
    EXPECT_EQ(*root.route, RedesignRoute::dailyGoal());
    EXPECT_FALSE(pendingShellRoute().has_value());
}

TEST_F(ShellRootModelTest, QuickDisableRequestIsDroppedDuringOnboardingAndKeptOtherwise) {
    ShellRootModel& onboarding = makeRoot();
    onboarding.setRoute(RedesignRoute::dailyGoal());
    state().isRequested.set(true);
    EXPECT_EQ(*onboarding.route, RedesignRoute::dailyGoal());
    loop_.runUntilIdle();
    EXPECT_FALSE(*state().isRequested);

    root_.reset();
    engine_.reset();
    ShellRootModel& working = makeWorkingRoot();
    working.setRoute(RedesignRoute::dailyGoal());
    state().isRequested.set(true);
    loop_.runUntilIdle();
    EXPECT_EQ(*working.route, RedesignRoute::websites());
    EXPECT_TRUE(*state().isRequested);
}

TEST_F(ShellRootModelTest, RequestRaisedBeforeTheWindowReachesTheNewRoot) {
    state().isRequested.set(true);
    ShellRootModel& root = makeWorkingRoot();
    root.setRoute(RedesignRoute::kivo());
    root_.reset();
    ShellRootModel fresh(
        ShellRootModel::Environment{*engine_, *settings_, sharedDefaults(), center_, state(), loginItem_, {}, {}});
    EXPECT_EQ(*fresh.route, RedesignRoute::websites());
    EXPECT_TRUE(*state().isRequested);
}

TEST_F(ShellRootModelTest, GroupRoutesSelectAndFallBack) {
    const auto a = groupWithSites({QStringLiteral("a.example")});
    const auto b = groupWithSites({QStringLiteral("b.example")});
    ShellRootModel& root = makeWorkingRoot({a, b});
    engine_->groupNameLimitMessage.set(QStringLiteral("too long"));
    root.setRoute(RedesignRoute::group(b.id));
    EXPECT_EQ(root.page(), ShellRootModel::Page::groupEditor);
    EXPECT_EQ(*engine_->index, 0);
    loop_.runUntilIdle();
    EXPECT_EQ(*engine_->index, 1);
    EXPECT_TRUE(engine_->groupNameLimitMessage->isEmpty());

    // The list changes in front of the route's group: the index follows on the next turn.
    removeGroup(a.id);
    loop_.runUntilIdle();
    EXPECT_EQ(*engine_->index, 0);
    EXPECT_EQ(*root.route, RedesignRoute::group(b.id));

    removeGroup(b.id);
    EXPECT_EQ(*root.route, RedesignRoute::websites());

    // A route to an unknown group shows the websites page and keeps its route until the list changes.
    root.setRoute(RedesignRoute::group(QUuid::createUuid()));
    EXPECT_EQ(root.page(), ShellRootModel::Page::websites);
    EXPECT_EQ(root.route->kind, RedesignRoute::Kind::group);
    engine_->rizovOdurivInstances.set({a});
    EXPECT_EQ(*root.route, RedesignRoute::websites());
}

// Kivos paired and removed while the window lives change its pages at once, without a restart.
TEST_F(ShellRootModelTest, KivoRoutesFollowThePairedKivos) {
    kivoIds_.set({QStringLiteral("k1")});
    ShellRootModel& root = makeWorkingRoot();
    root.setRoute(RedesignRoute::kivoSettings(QStringLiteral("k2")));
    EXPECT_EQ(root.page(), ShellRootModel::Page::kivoList) << "not paired yet";
    kivoIds_.set({QStringLiteral("k1"), QStringLiteral("k2")});
    EXPECT_EQ(root.page(), ShellRootModel::Page::kivoSettings) << "paired while the app runs";

    kivoIds_.set({QStringLiteral("k1")});
    EXPECT_EQ(*root.route, RedesignRoute::kivo());
    EXPECT_EQ(root.page(), ShellRootModel::Page::kivoList);
    kivoIds_.set({});
    EXPECT_EQ(root.page(), ShellRootModel::Page::kivoEmpty);
}

TEST_F(ShellRootModelTest, AddingGroupsStopsAtTen) {
    std::vector<RizovOdurivInstance> nine;
    for (int i = 0; i < 9; ++i) {
        nine.push_back(groupWithSites({QStringLiteral("s%1.example").arg(i)}));
    }
    ShellRootModel& root = makeWorkingRoot(nine);
    root.addGroupAndOpen();
    ASSERT_EQ(engine_->rizovOdurivInstances->size(), 10u);
    EXPECT_EQ(*engine_->index, 9);
    EXPECT_EQ(*root.route, RedesignRoute::group(engine_->rizovOdurivInstances->back().id));

    root.setRoute(RedesignRoute::websites());
    root.addGroupAndOpen();
    EXPECT_EQ(engine_->rizovOdurivInstances->size(), 10u);
    EXPECT_EQ(*root.route, RedesignRoute::websites());
    EXPECT_TRUE(log().contains(QStringLiteral("Add websites ignored: 10 groups")));
}

TEST_F(ShellRootModelTest, DailyGoalAddKeepsTheRoute) {
    ShellRootModel& root = makeWorkingRoot();
    root.setRoute(RedesignRoute::dailyGoal());
    const std::optional<QUuid> id = root.addNewGroup();
    ASSERT_TRUE(id);
    EXPECT_EQ(*engine_->index, 1);
    EXPECT_EQ(*root.route, RedesignRoute::dailyGoal());
}

TEST_F(ShellRootModelTest, FirstAppearanceTurnsOnLaunchAtLoginOnce) {
    ShellRootModel& root = makeWorkingRoot();
    root.onAppear();
    EXPECT_EQ(loginItem_.registerCalls, 1);
    EXPECT_TRUE(*settings_->launchAtLoginIntended);
    EXPECT_EQ(*root.tool, ShellTool::browserPermissions);
    EXPECT_TRUE(log().contains(QStringLiteral("Launch at login enabled (onboardingEnabledLaunchAtLoginByDefault)")));
    const auto names = eventNamesSent();
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("onboardingHomeTriggered")), names.end());

    root.tool.set(std::nullopt);
    root.onAppear();
    EXPECT_EQ(loginItem_.registerCalls, 1);
    EXPECT_FALSE(root.tool->has_value());
    const auto sent = eventNamesSent();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("settingsOnAppear")), 2);
}

TEST_F(ShellRootModelTest, FirstAppearanceDuringTheFirstRunOpensNoSheet) {
    ShellRootModel& root = makeRoot();
    root.onAppear();
    EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("onboardingSettings")));
    EXPECT_FALSE(root.tool->has_value());
}

TEST_F(ShellRootModelTest, LaunchAtLoginFailureSendsNoEnabledEvent) {
    startHome();
    loginItem_.registerError = ServiceError{QStringLiteral("no autostart folder")};
    EXPECT_FALSE(enableLaunchAtLogin(loginItem_, *settings_, QStringLiteral("onboardingEnabledLaunchAtLogin")));
    EXPECT_TRUE(*settings_->launchAtLoginIntended);
    EXPECT_TRUE(log().contains(QStringLiteral("Launch at login failed (onboardingEnabledLaunchAtLogin): no autostart folder")));
    const auto names = eventNamesSent();
    EXPECT_EQ(std::find(names.begin(), names.end(), QStringLiteral("onboardingEnabledLaunchAtLogin")), names.end());
}

TEST_F(ShellRootModelTest, PermissionsOpenWhenTheLaunchPromptCloses) {
    ShellRootModel& root = makeWorkingRoot();
    root.setShowsLaunchAtLoginPrompt(true);
    root.showsPermissionsAfterPrompt.set(true);
    EXPECT_FALSE(*root.shortcutsEnabled);
    root.setShowsLaunchAtLoginPrompt(false);
    EXPECT_EQ(*root.tool, ShellTool::browserPermissions);
    EXPECT_TRUE(*root.shortcutsEnabled);
}

}  // namespace
}  // namespace plumloft
