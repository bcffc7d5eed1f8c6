#include "PlumLoft/settings-window/global_settings_model.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-window/testing/settings_window_fixture.h"
#include "platform/foundation/defaults.h"

namespace plumloft {
namespace {

class GlobalSettingsModelTest : public testing::SettingsWindowFixture {
protected:
    GlobalSettingsModel& model() {
        if (!model_) {
            model_ = std::make_unique<GlobalSettingsModel>(*settings_, *gate_, *services_, NotificationCenter::defaultCenter(),
                                                           &kivo_);
        }
        return *model_;
    }
    // Passcode lock on and not yet entered: every request waits on the prompt.
    void lockAndShow() {
        lockWithPasscode();
        model().pageAppeared();
    }
    std::unique_ptr<GlobalSettingsModel> model_;
};

TEST_F(GlobalSettingsModelTest, ControlsShowOnlyOnceTheGateGranted) {
    {
        GlobalSettingsModel unlocked(*settings_, *gate_, *services_, NotificationCenter::defaultCenter(), &kivo_);
        EXPECT_FALSE(*unlocked.isGranted);
        unlocked.pageAppeared();
        EXPECT_TRUE(*unlocked.isGranted) << "without a lock the page opens at once";
    }
    lockAndShow();
    EXPECT_FALSE(*model().isGranted);
    EXPECT_TRUE(*gate_->showPasswordPrompt);
    gate_->cancel();
    EXPECT_FALSE(*model().isGranted) << "a cancelled prompt keeps the controls hidden";
    model().pageAppeared();
    gate_->passcodeAccepted();
    EXPECT_TRUE(*model().isGranted);
}

// Each loosening edit waits for the passcode; its tightening counterpart applies at once.
TEST_F(GlobalSettingsModelTest, LooseningEditsAskTheGateAndTighteningOnesDoNot) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void(GlobalSettingsModel&)> edit;
        std::function<bool()> applied;
        bool loosens;
    };
    RizovOdurivGlobalSettings* s = settings_.get();
    const std::vector<Case> cases = {
        {"launch at login off", [s] { s->launchAtLoginIntended.set(true); }, [](auto& m) { m.setLaunchAtLogin(false); },
         [s] { return !*s->launchAtLoginIntended; }, true},
        {"launch at login on", [s] { s->launchAtLoginIntended.set(false); }, [](auto& m) { m.setLaunchAtLogin(true); },
         [s] { return *s->launchAtLoginIntended; }, false},
        {"relaunch off", [s] { s->reloadAppAfterForceQuit.set(true); }, [](auto& m) { m.setRelaunchAfterForceQuit(false); },
         [s] { return !*s->reloadAppAfterForceQuit; }, true},
        {"disable blocking", [] {}, [](auto& m) { m.disableBlocking(); }, [s] { return s->isBlockingDisabled(); }, true},
        {"longer disable", [s] { s->disableBlockingTimesIndex.set(1); }, [](auto& m) { m.selectDisableBlockingTime(4); },
         [s] { return *s->disableBlockingTimesIndex == 4; }, true},
        {"shorter disable", [s] { s->disableBlockingTimesIndex.set(4); }, [](auto& m) { m.selectDisableBlockingTime(1); },
         [s] { return *s->disableBlockingTimesIndex == 1; }, false},
        {"quick-disable lock off", [s] { s->lockQuickDisableButtonEnabled.set(true); },
         [](auto& m) { m.setLockQuickDisableButton(false); }, [s] { return !*s->lockQuickDisableButtonEnabled; }, true},
        {"shorter quick-disable wait", [s] { s->lockQuickDisableTimesIndex.set(5); },
         [](auto& m) { m.selectLockQuickDisableDuration(2); }, [s] { return *s->lockQuickDisableTimesIndex == 2; }, true},
        {"longer quick-disable wait", [s] { s->lockQuickDisableTimesIndex.set(2); },
         [](auto& m) { m.selectLockQuickDisableDuration(5); }, [s] { return *s->lockQuickDisableTimesIndex == 5; }, false},
        {"lock timer off", [s] { s->lockSettings.set(true); }, [](auto& m) { m.setLockSettings(false); },
         [s] { return !*s->lockSettings; }, true},
        {"shorter lock time", [s] { s->lockSettingsTimesIndex.set(6); }, [](auto& m) { m.selectLockSettingsTime(1); },
         [s] { return *s->lockSettingsTimesIndex == 1; }, true},
        {"longer lock time", [s] { s->lockSettingsTimesIndex.set(1); }, [](auto& m) { m.selectLockSettingsTime(6); },
         [s] { return *s->lockSettingsTimesIndex == 6; }, false},
        {"allow forgot passcode", [s] { s->allowForgotPasscodeEnabled.set(false); },
         [](auto& m) { m.setAllowForgotPasscode(true); }, [s] { return *s->allowForgotPasscodeEnabled; }, true},
        {"relock off", [s] { s->reEnableLockWhenAppLosesFocus.set(true); },
         [](auto& m) { m.setReEnableLockWhenAppLosesFocus(false); }, [s] { return !*s->reEnableLockWhenAppLosesFocus; }, true},
        {"quit enabled", [s] { s->disableQuit.set(true); }, [](auto& m) { m.setDisableQuit(false); },
         [s] { return !*s->disableQuit; }, true},
        {"quit disabled", [s] { s->disableQuit.set(false); }, [](auto& m) { m.setDisableQuit(true); },
         [s] { return *s->disableQuit; }, false},
    };
    lockWithPasscode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gate_->cancel();
        gate_->passwordEnteredInThisSession.set(false);
        settings_->blockingDisabledUntil.set(std::nullopt);
        settings_->lockSettings.set(false);
        c.prepare();
        c.edit(model());
        EXPECT_EQ(c.applied(), !c.loosens);
        EXPECT_EQ(*gate_->showPasswordPrompt, c.loosens);
        if (c.loosens) {
            gate_->passcodeAccepted();
            if (*settings_->lockSettings) {
                gate_->grantAccess();  // the lock timer's wait, too
            }
            EXPECT_TRUE(c.applied()) << "applies once the lock lets it through";
        }
    }
}

TEST_F(GlobalSettingsModelTest, AKivoLockRefusesLooseningEditsEvenInAPassedSession) {
    settings_->disableQuit.set(true);
    settings_->lockSettings.set(true);
    kivo_.setSettingsLockingKivo(Kivo{});
    model().setDisableQuit(false);
    model().setLockSettings(false);
    model().quit();
    EXPECT_TRUE(*gate_->showKivoLockPrompt);
    EXPECT_TRUE(*settings_->disableQuit);
    EXPECT_TRUE(*settings_->lockSettings);
    EXPECT_TRUE(quitRequestsSawDisableQuit_.empty());
}

TEST_F(GlobalSettingsModelTest, RefusedQuitPutsDisableQuitBackWithoutAnEventOrAWrite) {
    settings_->disableQuit.set(true);
    sharedDefaults().setBool(QStringLiteral("disableQuit"), true);
    model().quit();
    ASSERT_EQ(quitRequestsSawDisableQuit_, std::vector<bool>{false}) << "the quit request sees the protection lifted";
    EXPECT_TRUE(*settings_->disableQuit) << "the quit was refused: the toggle shows on again";
    EXPECT_TRUE(sharedDefaults().boolForKey(QStringLiteral("disableQuit")));
    EXPECT_FALSE(log().contains(QStringLiteral("globalSettings-DisableQuit")));
}

TEST_F(GlobalSettingsModelTest, QuickDisableLockCountsDownAndRestartsOnActivation) {
    settings_->lockQuickDisableButtonEnabled.set(true);
    settings_->lockQuickDisableTimesIndex.set(0);  // 15 s
    model().pageAppeared();
    EXPECT_TRUE(*model().isQuickDisableLocked);
    EXPECT_EQ(model().quickDisableLockedText(), QStringLiteral("Quick Disable is locked for 15 seconds"));
    model().disableBlocking();
    EXPECT_FALSE(settings_->isBlockingDisabled()) << "the locked button does nothing";

    loop_.advance(10);
    EXPECT_EQ(*model().quickDisableRemainingTime, 5);
    loop_.advance(4);
    EXPECT_EQ(model().quickDisableLockedText(), QStringLiteral("Quick Disable is locked for 1 second"));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(GlobalSettingsModel::kWindowActivatedNotification));
    EXPECT_EQ(*model().quickDisableRemainingTime, 15) << "activation starts from the full wait";

    loop_.advance(15);
    EXPECT_EQ(*model().quickDisableRemainingTime, 0);
    EXPECT_TRUE(*model().isQuickDisableLocked) << "unlocks on the tick after the one that reached 0";
    loop_.advance(1);
    EXPECT_FALSE(*model().isQuickDisableLocked);

    model().disableBlocking();
    EXPECT_TRUE(settings_->isBlockingDisabled());
    EXPECT_EQ(model().blockingDisabledMinutesText(), QStringLiteral("2 minutes"));
    loop_.advance(1);
    EXPECT_EQ(model().blockingDisabledMinutesText(), QStringLiteral("1 minutes")) << "whole minutes, rounded down";
    model().cancelBlockingDisable();
    EXPECT_FALSE(sharedDefaults().contains(QStringLiteral("blockingDisabledUntil"))) << "the key is removed";
}

TEST_F(GlobalSettingsModelTest, QuickDisableLockOffOrOutOfRangeIndex) {
    settings_->lockQuickDisableButtonEnabled.set(false);
    model().pageAppeared();
    EXPECT_FALSE(*model().isQuickDisableLocked);

    settings_->lockQuickDisableButtonEnabled.set(true);
    settings_->lockQuickDisableTimesIndex.set(40);
    model().startQuickDisableCountdown();
    EXPECT_EQ(*model().quickDisableRemainingTime, 10800) << "clamped to the last entry";
}

TEST_F(GlobalSettingsModelTest, LaunchAtLoginRefusedShowsTheServiceNote) {
    model().setLaunchAtLogin(true);
    EXPECT_EQ(loginItemCalls_, std::vector<bool>{true});
    services_->loginStatus.set(ServiceStatus::notRegistered);
    const auto note = model().launchAtLoginNote();
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, QStringLiteral("Your desktop won't open PlumLoft at login."));
    EXPECT_EQ(note->actionTitle, QStringLiteral("Try again"));
    note->action();
    EXPECT_EQ(retries_, 1);
    services_->loginStatus.set(ServiceStatus::enabled);
    EXPECT_FALSE(model().launchAtLoginNote());
}

TEST_F(GlobalSettingsModelTest, RelaunchLineFollowsTheServiceState) {
    using State = SettingsAppServices::RelaunchState;
    services_->relaunchState.set(State::disabled);
    EXPECT_FALSE(model().relaunchLine());
    services_->relaunchState.set(State::starting);
    EXPECT_EQ(model().relaunchLine()->text, QStringLiteral("Starting relaunch service…"));
    services_->relaunchState.set(State::requiresApproval);
    auto line = model().relaunchLine();
    ASSERT_TRUE(line && line->buttonTitle);
    EXPECT_EQ(*line->buttonTitle, QStringLiteral("Open Settings"));
    line->action();
    EXPECT_EQ(loginItemsOpened_, 1);
    services_->relaunchState.set(State::failed);
    settings_->reloadAppAfterForceQuit.set(false);
    line = model().relaunchLine();
    ASSERT_TRUE(line && line->buttonTitle);
    EXPECT_EQ(*line->buttonTitle, QStringLiteral("Try Again"));
    line->action();
    EXPECT_EQ(relaunchCalls_, std::vector<bool>{true});
    EXPECT_FALSE(*settings_->reloadAppAfterForceQuit) << "Try Again leaves the setting alone";
}

TEST(GlobalSettingsModelTextTest, VersionTextAndOptions) {
    EXPECT_EQ(GlobalSettingsModel::versionText(QStringLiteral("2.1"), QStringLiteral("40")), QStringLiteral("2.1 (40)"));
    EXPECT_EQ(GlobalSettingsModel::versionText(std::nullopt, std::nullopt), QStringLiteral("? (?)"));
    EXPECT_EQ(GlobalSettingsModel::countOpenOptions(), (QStringList{QStringLiteral("Per app"), QStringLiteral("per app group")}));
}

}  // namespace
}  // namespace plumloft
