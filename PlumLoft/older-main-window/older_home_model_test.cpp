#include "PlumLoft/older-main-window/older_home_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/older-main-window/older_sidebar_rows.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "platform/foundation/defaults.h"

namespace plumloft {
namespace {

using Kind = SelectedPage::Kind;

RizovOdurivInstance groupNamed(const char* name) {
    RizovOdurivInstance group;
    group.groupName = QString::fromUtf8(name);
    return group;
}

// The older window's model over the engine with fakes, the shared settings and a real settings lock.
class OlderHomeModelTest : public testing::EngineFixture {
protected:
    ~OlderHomeModelTest() override {
        home_.reset();
        gate_.reset();
        engine_.reset();
    }

    OlderHomeModel& open(const std::vector<RizovOdurivInstance>& groups) {
        RizovOdurivState& engine = start(groups);
        settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults());
        engine.setGlobalSettings(settings_.get());
        gate_ = std::make_unique<PasswordGateManager>(*settings_);
        home_ = std::make_unique<OlderHomeModel>(OlderHomeModel::Services{
            &engine, settings_.get(), gate_.get(), &sharedDefaults(), &center_, [this] { ++browserChecks_; },
            [this] { return feedback_; }, [this](const QString& url) { opened_.push_back(url); }, [this] { ++erases_; }});
        return *home_;
    }
    void lockWithPasscode() {
        settings_->storePasscode(QStringLiteral("1234"));
        settings_->passcodeSettingEnabled.set(true);
    }
    size_t count(const char* event) const { return events(QString::fromLatin1(event)).size(); }

    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<PasswordGateManager> gate_;
    std::unique_ptr<OlderHomeModel> home_;
    int browserChecks_ = 0;
    int erases_ = 0;
    std::optional<QString> feedback_;
    std::vector<QString> opened_;
};

TEST_F(OlderHomeModelTest, TheFirstAppearMakesAGroupAndShowsTheLaunchPromptOnce) {
    OlderHomeModel& home = open({});
    ::testing::internal::CaptureStdout();
    home.handleAppear(true);
    EXPECT_TRUE(QString::fromStdString(::testing::internal::GetCapturedStdout())
                    .split(QLatin1Char('\n'))
                    .contains(QStringLiteral("[Permissions] checkBrowsers() called")));
    ASSERT_EQ(engine_->rizovOdurivInstances.get().size(), 1u);
    EXPECT_EQ(home.selectedPage.get(), SelectedPage::group(0));
    EXPECT_TRUE(engine_->showSelectionPopup.get());
    EXPECT_TRUE(home.showingAlwaysOn.get());
    EXPECT_TRUE(home.showPermissionsView.get());
    EXPECT_EQ(browserChecks_, 1);

    home.showingAlwaysOn.set(false);
    home.showPermissionsView.set(false);
    home.handleAppear(true);
    EXPECT_EQ(engine_->rizovOdurivInstances.get().size(), 1u) << "a group exists now";
    EXPECT_FALSE(home.showingAlwaysOn.get());
    EXPECT_FALSE(home.showPermissionsView.get());
    EXPECT_EQ(count("settingsOnAppear"), 2u);
    EXPECT_EQ(count("onboardingHomeTriggered"), 1u);
}

TEST_F(OlderHomeModelTest, SelectingAppliesOnTheNextTurnAndTheShownPageAgainOnlyClosesThePanel) {
    OlderHomeModel& home = open({groupNamed("A"), groupNamed("B")});
    home.handleAppear(true);
    engine_->groupNameLimitMessage.set(QStringLiteral("too long"));
    home.selectPage(SelectedPage::group(1));
    EXPECT_EQ(home.selectedPage.get(), SelectedPage::group(0)) << "the list's callback returns first";
    loop_.runUntilIdle();
    EXPECT_EQ(home.selectedPage.get(), SelectedPage::group(1));
    EXPECT_EQ(home.lastSelectedPage.get(), SelectedPage::group(0));
    EXPECT_EQ(engine_->index.get(), 1);
    EXPECT_EQ(engine_->groupNameLimitMessage.get(), QString());

    engine_->groupNameLimitMessage.set(QStringLiteral("again"));
    home.selectPage(SelectedPage::group(1));
    loop_.runUntilIdle();
    EXPECT_EQ(engine_->groupNameLimitMessage.get(), QStringLiteral("again")) << "the shown entry again does nothing";

    home.checkBrowserPermissions();
    home.selectPage(SelectedPage::group(1));
    loop_.runUntilIdle();
    EXPECT_FALSE(home.showPermissionsView.get());
    EXPECT_EQ(engine_->groupNameLimitMessage.get(), QString()) << "with the panel open the page applies again";
}

TEST_F(OlderHomeModelTest, AGoneGroupsRowDoesNothing) {
    OlderHomeModel& home = open({groupNamed("A"), groupNamed("B")});
    home.handleAppear(true);
    const QUuid second = engine_->rizovOdurivInstances.get()[1].id;
    home.selectGroup(second);
    loop_.runUntilIdle();
    EXPECT_EQ(home.selectedPage.get(), SelectedPage::group(1));
    home.selectGroup(QUuid::createUuid());
    loop_.runUntilIdle();
    EXPECT_EQ(home.selectedPage.get(), SelectedPage::group(1)) << "never the first group";
}

TEST_F(OlderHomeModelTest, EveryWayToTheSettingsPageAsksTheLock) {
    struct Case {
        const char* name;
        std::function<void(OlderHomeModel&)> go;
    };
    const Case cases[] = {
        {"the sidebar", [](OlderHomeModel& home) { home.selectPage(SelectedPage::of(Kind::globalSettings)); }},
        {"the last group deleted", [this](OlderHomeModel&) { center_.post(QStringLiteral("groupDeleted")); }},
        {"a Kivo deleted", [](OlderHomeModel& home) { home.kivoDeleted(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OlderHomeModel& home = open({groupNamed("Only")});
        lockWithPasscode();
        home.handleAppear(true);
        c.go(home);
        loop_.runUntilIdle();
        EXPECT_EQ(home.selectedPage.get(), SelectedPage::of(Kind::globalSettings));
        EXPECT_EQ(home.detail(), HomeDetail::passcode);

        home.cancelLock(true);
        EXPECT_EQ(home.detail(), HomeDetail::page);
        EXPECT_EQ(home.selectedPage.get(), SelectedPage::group(0)) << "Cancel goes back to the page before";
    }
}

TEST_F(OlderHomeModelTest, DeletingOneOfSeveralGroupsKeepsThePage) {
    OlderHomeModel& home = open({groupNamed("A"), groupNamed("B")});
    home.handleAppear(true);
    home.createGroup();
    EXPECT_TRUE(home.isNewGroupSelected.get());
    center_.post(QStringLiteral("groupDeleted"));
    loop_.runUntilIdle();
    EXPECT_FALSE(home.isNewGroupSelected.get());
    EXPECT_EQ(home.selectedPage.get(), SelectedPage::group(2));
}

TEST_F(OlderHomeModelTest, CreatingAGroupOpensItAtOnceUpToTenGroups) {
    OlderHomeModel& home = open({groupNamed("A")});
    home.handleAppear(true);
    home.createGroup();
    EXPECT_EQ(engine_->rizovOdurivInstances.get().size(), 2u);
    EXPECT_EQ(home.selectedPage.get(), SelectedPage::group(1)) << "no turn of the run loop needed";
    EXPECT_EQ(home.newGroupIndex.get(), 1);
    EXPECT_EQ(engine_->index.get(), 1);
    EXPECT_TRUE(home.isNewGroupSelected.get());
    EXPECT_TRUE(engine_->showSelectionPopup.get());

    while (engine_->rizovOdurivInstances.get().size() < 10) {
        home.createGroup();
    }
    engine_->pauseMessageWarning.set(QStringLiteral("warning"));
    home.createGroup();
    EXPECT_EQ(engine_->rizovOdurivInstances.get().size(), 10u);
    EXPECT_EQ(engine_->pauseMessageWarning.get(), QString()) << "only the messages are cleared";
}

TEST_F(OlderHomeModelTest, ThePasscodeKeepsFourCharactersAndACorrectOneUnlocks) {
    OlderHomeModel& home = open({groupNamed("A")});
    lockWithPasscode();
    home.handleAppear(true);
    home.selectPage(SelectedPage::of(Kind::globalSettings));
    loop_.runUntilIdle();
    ASSERT_EQ(home.detail(), HomeDetail::passcode);

    home.setPasscode(QStringLiteral("123"));
    EXPECT_FALSE(home.passcodeResult());
    home.setPasscode(QStringLiteral("12399"));
    EXPECT_EQ(home.passcode.get(), QStringLiteral("1239"));
    EXPECT_TRUE(*home.checkingPasscode);
    EXPECT_FALSE(home.passcodeResult()) << "answered later, by the passcode worker";
    home.setPasscode(QStringLiteral("1234"));
    EXPECT_EQ(home.passcode.get(), QStringLiteral("1239")) << "typing waits for the answer";
    settings_->waitForPasscodeWorkForTesting();
    loop_.runUntilIdle();
    EXPECT_FALSE(*home.checkingPasscode);
    EXPECT_EQ(home.passcodeResult(), false);
    EXPECT_EQ(home.detail(), HomeDetail::passcode) << "a wrong entry changes nothing else";

    home.setPasscode(QStringLiteral("1234"));
    settings_->waitForPasscodeWorkForTesting();
    loop_.runUntilIdle();
    EXPECT_EQ(home.passcode.get(), QString());
    EXPECT_EQ(count("passwordUnlock"), 1u);
    EXPECT_FALSE(settings_->passcodeSessionEnabled.get());
    EXPECT_NE(home.detail(), HomeDetail::passcode);
}

TEST_F(OlderHomeModelTest, TheLockTimerCountsDownOnTicksAndGrantsAtZero) {
    OlderHomeModel& home = open({groupNamed("A")});
    home.handleAppear(true);
    home.tick();
    EXPECT_EQ(count("settingsTimerDidUnlock"), 0u) << "no timer prompt: ticks change nothing";

    gate_->showLockSettingsTimerPrompt.set(true);
    gate_->currDisabledTime.set(2);
    home.tick();
    EXPECT_EQ(gate_->currDisabledTime.get(), 1);
    EXPECT_EQ(count("settingsTimerDidUnlock"), 0u);
    home.tick();
    EXPECT_EQ(count("settingsTimerDidUnlock"), 1u);
    EXPECT_FALSE(gate_->showLockSettingsTimerPrompt.get());
}

TEST_F(OlderHomeModelTest, TheWindowRefreshesTheLockSessionOncePerShowing) {
    for (const bool relockOnResign : {false, true}) {
        SCOPED_TRACE(relockOnResign ? "relock when the app loses focus" : "keep the session");
        OlderHomeModel& home = open({groupNamed("A")});
        settings_->reEnableLockWhenAppLosesFocus.set(relockOnResign);
        home.handleAppear(true);
        WindowDelegate& window = home.windowDelegate();
        window.windowDidBecomeKey();
        gate_->passwordEnteredInThisSession.set(true);
        window.windowDidBecomeKey();
        EXPECT_TRUE(gate_->passwordEnteredInThisSession.get()) << "the second become-key keeps the session";

        window.handleResignKey();
        window.windowDidBecomeKey();
        EXPECT_EQ(gate_->passwordEnteredInThisSession.get(), !relockOnResign);

        gate_->passwordEnteredInThisSession.set(true);
        window.windowWillClose();
        window.windowDidBecomeKey();
        EXPECT_FALSE(gate_->passwordEnteredInThisSession.get()) << "a new showing refreshes";
    }
}

TEST_F(OlderHomeModelTest, BecomingKeyOnTheSettingsPageAsksAgainUnlessASubWindowWasInFront) {
    OlderHomeModel& home = open({groupNamed("A")});
    home.handleAppear(true);
    int activations = 0;
    const ObserverToken token = center_.addObserver(QStringLiteral("globalSettingsWindowActivated"),
                                                    [&activations](const Notification&) { ++activations; });
    home.selectPage(SelectedPage::of(Kind::globalSettings));
    loop_.runUntilIdle();
    settings_->processingOnSubWindow.set(true);
    home.windowBecameKey();
    EXPECT_EQ(activations, 0);
    settings_->processingOnSubWindow.set(false);
    home.windowBecameKey();
    EXPECT_EQ(activations, 1);
}

TEST_F(OlderHomeModelTest, FeedbackOpensTheSurveyOnlyWithAnAddress) {
    OlderHomeModel& home = open({groupNamed("A")});
    home.openFeedbackSurvey();
    EXPECT_TRUE(opened_.empty());
    feedback_ = QStringLiteral("https://survey.example/form");
    home.openFeedbackSurvey();
    EXPECT_EQ(opened_, std::vector<QString>{*feedback_});
    EXPECT_EQ(count("showFeedbackSurvey"), 1u);
}

TEST(OlderSidebarRowsTest, TitlesStreaksAndDays) {
    RizovOdurivInstance unnamed;
    EXPECT_EQ(olderGroupTitle(unnamed, 3), QStringLiteral("Group #4"));
    EXPECT_EQ(olderGroupTitle(groupNamed("Work"), 3), QStringLiteral("Work"));

    EXPECT_FALSE(olderStreakText(0));
    EXPECT_EQ(olderStreakText(1), QStringLiteral("1 day"));
    EXPECT_EQ(olderStreakText(12), QStringLiteral("12 days"));

    const std::vector<bool> weekdays{false, true, true, true, true, true, false};
    using Look = OlderWeekdayLetter::Look;
    const auto active = olderWeekdayStrip(weekdays, true, 2);
    ASSERT_EQ(active.size(), 7u);
    EXPECT_EQ(active[1].look, Look::today);
    EXPECT_EQ(active[0].look, Look::inactive);
    EXPECT_EQ(active[2].look, Look::active);
    EXPECT_EQ(olderWeekdayStrip(weekdays, false, 2)[1].look, Look::active) << "an inactive group shows today like any day";

    EXPECT_EQ(olderKivoSubtitle(true, QStringLiteral("Near"), QStringLiteral("Apps are blocked")),
              QStringLiteral("Updating position..."));
    EXPECT_EQ(olderKivoSubtitle(false, std::nullopt, QStringLiteral("Off")), QStringLiteral("Off"));
    EXPECT_EQ(olderKivoDot(KivoMacStatus::Case::updatingPosition), OlderKivoDot::gray);
    EXPECT_EQ(olderKivoDot(KivoMacStatus::Case::outOfRange), OlderKivoDot::highlight);
}

}  // namespace
}  // namespace plumloft
