#include <gmock/gmock.h>

#include <algorithm>

#include "PlumLoft/settings-lock/passcode_setting_model.h"
#include "PlumLoft/settings-lock/settings_gate_model.h"
#include "PlumLoft/settings-lock/settings_lock_screen_model.h"
#include "PlumLoft/settings-lock/testing/lock_fixture.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using Prompt = SystemSettingsGateModel::Prompt;
using Mark = SettingsLockScreenModel::LockRow::Mark;

class SettingsGateTest : public testing::LockFixture {
protected:
    SettingsGateTest() {
        gateModel_ = std::make_unique<SystemSettingsGateModel>(
            *gate_, SystemSettingsGateModel::Window{[this] { return windowKey_; }, [this] { ++windowCloses_; }});
    }
    std::unique_ptr<SystemSettingsGateModel> gateModel_;
    bool windowKey_ = true;
    int windowCloses_ = 0;
    bool unlocked_ = false;
};

TEST_F(SettingsGateTest, TheTimerPromptCountsDownOnlyWhileTheWindowIsKey) {
    lock({LockMethod::timer});  // 15 s
    gate_->requestAccess([this] { unlocked_ = true; });
    gateModel_->startTicking();
    EXPECT_EQ(gateModel_->prompt(), Prompt::lockTimer);
    EXPECT_EQ(SystemSettingsGateModel::waitText(*gate_->currDisabledTime), QStringLiteral("Wait out 15s"));
    loop_.advance(1);
    EXPECT_EQ(SystemSettingsGateModel::waitText(*gate_->currDisabledTime), QStringLiteral("Wait out 14s"));

    windowKey_ = false;
    loop_.advance(10);
    EXPECT_EQ(*gate_->currDisabledTime, 14) << "paused, not reset";
    windowKey_ = true;
    loop_.advance(13);
    EXPECT_FALSE(unlocked_);
    loop_.advance(1);
    EXPECT_TRUE(unlocked_);
    EXPECT_EQ(gateModel_->prompt(), Prompt::none);
    const auto sent = events();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("settingsTimerDidUnlock")), 1);
}

TEST_F(SettingsGateTest, ThePasscodeComesBeforeTheTimerAndCancelClosesTheWindow) {
    lock({LockMethod::passcode, LockMethod::timer});
    settings_->passcodeSessionEnabled.set(true);
    gate_->requestAccess([this] { unlocked_ = true; });
    EXPECT_EQ(gateModel_->prompt(), Prompt::passcode);
    gateModel_->passcodeUnlocked();
    EXPECT_EQ(events().back(), QStringLiteral("passwordUnlock"));
    EXPECT_FALSE(*settings_->passcodeSessionEnabled);
    EXPECT_EQ(gateModel_->prompt(), Prompt::lockTimer);
    gateModel_->passcodeUnlocked();
    const auto sent = events();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("passwordUnlock")), 1) << "none without the passcode prompt";

    gateModel_->cancelGate();
    EXPECT_EQ(windowCloses_, 1);
    EXPECT_THAT(log().toStdString(), HasSubstr("{SETT} Redesign settings gate cancelled"));

    gate_->requestAccessCheckingKivoLock(kivoWithLock(QStringLiteral("passcode")), [] {});
    EXPECT_EQ(gateModel_->prompt(), Prompt::kivoLock) << "the Kivo lock shows first";
}

TEST(SettingsGateTextTest, WaitTexts) {
    const struct {
        double remaining;
        const char* text;
    } cases[] = {{45, "Wait out 45s"},  {44.2, "Wait out 45s"},   {-3, "Wait out 0s"},
                 {60, "Wait out 1:00"}, {3599, "Wait out 59:59"}, {3600, "Wait out 1:00:00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SystemSettingsGateModel::waitText(c.remaining), QString::fromLatin1(c.text)) << c.remaining;
    }
}

class LockScreenTest : public testing::LockFixture {
protected:
    Published<bool> quickDisableRequested_{nullptr, false};
    int broadcasts_ = 0;
    std::unique_ptr<SettingsLockScreenModel> screen() {
        return std::make_unique<SettingsLockScreenModel>(
            *gate_, *settings_, SettingsLockScreenModel::Services{[this] { ++broadcasts_; }, &quickDisableRequested_});
    }
};

TEST_F(LockScreenTest, RowsFollowThePasscodeAndTheCountdown) {
    settings_->setLockTimerIndex(3);
    lock({LockMethod::passcode, LockMethod::timer});
    auto model = screen();
    EXPECT_EQ(model->passcodeRow(), (SettingsLockScreenModel::LockRow{QStringLiteral("Enter your passcode"), Mark::arrow, true}));
    gate_->setLockTimerStartToNow();
    loop_.advance(15);
    EXPECT_EQ(model->timerRow()->text, QStringLiteral("Wait out 0:45"));
    loop_.advance(1);
    EXPECT_EQ(model->timerRow()->text, QStringLiteral("Wait out 0:44"));

    model->enterPasscode();
    EXPECT_TRUE(*gate_->showPasswordPrompt);
    gate_->passcodeAccepted();
    EXPECT_EQ(model->passcodeRow(), (SettingsLockScreenModel::LockRow{QStringLiteral("Passcode entered"), Mark::done, false}));
    EXPECT_FALSE(*gate_->showLockSettingsTimerPrompt) << "passcode only: no timer prompt";
    // The gate's ticker ends the wait: 16 of the 60 seconds have passed.
    gate_->startLockScreenTimer();
    loop_.advance(43);
    EXPECT_EQ(model->timerRow()->text, QStringLiteral("Wait out 0:01"));
    loop_.advance(1);
    EXPECT_EQ(model->timerRow()->text, QStringLiteral("Timer ended"));

    settings_->setLockTimerIndex(11);
    gate_->lockTimerCompletedInThisSession.set(false);
    gate_->setLockTimerStartToNow();
    EXPECT_EQ(model->timerRow()->text, QStringLiteral("Wait out 3:00:00"));
    settings_->removeLockMethod(LockMethod::timer);
    EXPECT_FALSE(model->timerRow());
}

TEST_F(LockScreenTest, BlockingCanBeTurnedBackOnWithoutUnlocking) {
    lock({LockMethod::passcode});
    settings_->blockingDisabledUntil.set(loop_.now() + 4 * 60);
    auto model = screen();
    ASSERT_TRUE(model->showsBlockingDisabled());
    EXPECT_EQ(model->blockingDisabledRemaining(), QStringLiteral("4 mins"));
    model->askToTurnBlockingOn();
    EXPECT_TRUE(*model->confirmTurnOn);
    model->dismissTurnOnAlert();
    EXPECT_TRUE(settings_->isBlockingDisabled()) << "\"Cancel\" changes nothing";

    model->askToTurnBlockingOn();
    model->turnBlockingOn();
    EXPECT_FALSE(settings_->isBlockingDisabled());
    EXPECT_FALSE(sharedDefaults().contains(QString::fromLatin1(SettingsKeys::blockingDisabledUntil)));
    EXPECT_EQ(events().back(), QStringLiteral("disableForOneHourStop"));
    EXPECT_EQ(lastProperties().value(QStringLiteral("location")), QVariant(QStringLiteral("sealedChrome")));
    EXPECT_EQ(broadcasts_, 1);
    EXPECT_TRUE(gate_->isLocked()) << "no unlocking was needed";
}

TEST_F(LockScreenTest, QuickDisableRequestsAreDroppedWhileShown) {
    auto model = screen();
    quickDisableRequested_.set(true);
    loop_.runUntilIdle();
    EXPECT_FALSE(*quickDisableRequested_);
    model.reset();
    quickDisableRequested_.set(true);
    loop_.runUntilIdle();
    EXPECT_TRUE(*quickDisableRequested_) << "only while the lock screen is shown";
}

TEST(DisabledRemainingTextTest, MinutesRoundUpAndHoursDown) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    RizovOdurivGlobalSettings settings(sharedDefaults());
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{30, "1 min"},          {60, "1 min"},         {61, "2 mins"},        {240, "4 mins"},
                 {119 * 60, "119 mins"}, {120 * 60, "2 hours"}, {179 * 60, "2 hours"}, {0, "1 min"}};
    for (const auto& c : cases) {
        settings.blockingDisabledUntil.set(loop.now() + c.seconds);
        EXPECT_EQ(settings.disabledRemainingText(), QString::fromLatin1(c.text)) << c.seconds;
    }
}

class ClassicPasscodeTest : public testing::LockFixture {
protected:
    PasscodeSettingModel row_{*settings_};
    bool storedSwitch() const { return sharedDefaults().boolForKey(QString::fromLatin1(SettingsKeys::passcodeSettingEnabled)); }
};

TEST_F(ClassicPasscodeTest, SwitchingOnWithoutAPasscodeAsksForOneAndClosingTurnsItOffAgain) {
    row_.setSwitch(true);
    EXPECT_TRUE(*row_.showNewPasscodePrompt);
    EXPECT_TRUE(*settings_->processingOnSubWindow);
    EXPECT_FALSE(gate_->isLocked()) << "no passcode yet: nobody is locked out";
    row_.newPasscodeClosed();
    EXPECT_FALSE(*settings_->passcodeSettingEnabled);
    EXPECT_FALSE(storedSwitch());
    EXPECT_EQ(lastProperties().value(QStringLiteral("passcode_setting_enabled")), QVariant(QStringLiteral("No")));
    loop_.advance(2);
    EXPECT_FALSE(*settings_->processingOnSubWindow);

    row_.setSwitch(true);
    const auto passcode = ClassicPasscodePrompt::acceptedNewPasscode(QStringLiteral("\u0665\u0665\u0665\u0665"));
    ASSERT_EQ(passcode, QStringLiteral("5555"));
    row_.newPasscodeAccepted(*passcode);
    EXPECT_TRUE(*row_.storingPasscode && *row_.showNewPasscodePrompt) << "the sheet stays up while the passcode is hashed";
    row_.newPasscodeAccepted(*passcode);
    awaitPasscodeWork();
    EXPECT_FALSE(*row_.storingPasscode || *row_.showNewPasscodePrompt);
    const std::vector<QString> sent = events();
    EXPECT_EQ(sent.back(), QStringLiteral("newPasswordGenerated"));
    EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("newPasswordGenerated")), 1)
        << "a second submit while storing is ignored";
    EXPECT_TRUE(storedSwitch());
    EXPECT_TRUE(settings_->verifyPasscode(QStringLiteral("5555")));
    EXPECT_TRUE(row_.showsChangeButton());
}

TEST_F(ClassicPasscodeTest, SwitchingOffAsksForTheCurrentPasscodeAndCancelSwitchesBackOn) {
    settings_->setPasscode(QStringLiteral("2580"), *gate_);
    row_.setSwitch(true);
    EXPECT_TRUE(storedSwitch()) << "with a passcode stored nothing is asked";
    row_.setSwitch(false);
    EXPECT_TRUE(*row_.showPasscodePrompt);
    EXPECT_TRUE(storedSwitch()) << "not written before the passcode is entered";
    row_.currentPasscodeClosed();
    EXPECT_TRUE(*settings_->passcodeSettingEnabled);
    EXPECT_EQ(lastProperties().value(QStringLiteral("passcode_setting_enabled")), QVariant(QStringLiteral("Yes")));

    row_.setSwitch(false);
    row_.currentPasscodeAccepted();
    EXPECT_FALSE(storedSwitch());
}

TEST_F(ClassicPasscodeTest, ChangingThePasscodeKeepsItOn) {
    settings_->setPasscode(QStringLiteral("2580"), *gate_);
    row_.setSwitch(true);
    row_.changePasscode();
    row_.currentPasscodeAccepted();
    EXPECT_FALSE(*row_.showPasscodePrompt);
    EXPECT_TRUE(*row_.showNewPasscodePrompt);
    row_.newPasscodeAccepted(QStringLiteral("1212"));
    awaitPasscodeWork();
    EXPECT_EQ(events().back(), QStringLiteral("passwordChanged"));
    EXPECT_TRUE(*settings_->passcodeSettingEnabled && storedSwitch());

    row_.changePasscode();
    row_.currentPasscodeAccepted();
    row_.newPasscodeClosed();
    EXPECT_TRUE(settings_->verifyPasscode(QStringLiteral("1212"))) << "closing keeps the old passcode";
    EXPECT_TRUE(*settings_->passcodeSettingEnabled);
}

TEST_F(ClassicPasscodeTest, APasscodeThatCouldNotBeStoredIsNotSetAndTheSheetSaysSo) {
    // A store that refuses, as one without a random salt does.
    std::vector<std::function<void(bool)>> answers;
    PasscodeSettingModel failing(
        *settings_, [&answers](const QString&, std::function<void(bool)> done) { answers.push_back(std::move(done)); });
    struct Case {
        const char* name;
        std::optional<const char*> before;
    };
    const Case cases[] = {{"a first passcode", std::nullopt}, {"a changed passcode", "2580"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            settings_->setPasscode(QString::fromLatin1(*c.before), *gate_);
            failing.setSwitch(true);
            failing.changePasscode();
            failing.currentPasscodeAccepted();
        } else {
            failing.setSwitch(true);
        }
        const bool switchBefore = storedSwitch();
        ASSERT_TRUE(*failing.showNewPasscodePrompt);
        failing.newPasscodeAccepted(QStringLiteral("7777"));
        ASSERT_EQ(answers.size(), 1u);
        std::exchange(answers, {}).front()(false);
        EXPECT_TRUE(*failing.storeFailed);
        EXPECT_FALSE(*failing.storingPasscode);
        EXPECT_TRUE(*failing.showNewPasscodePrompt) << "the sheet stays up to say the passcode was not set";
        EXPECT_EQ(storedSwitch(), switchBefore) << "nothing is written";
        EXPECT_FALSE(settings_->verifyPasscode(QStringLiteral("7777")));
        if (c.before) {
            EXPECT_TRUE(settings_->verifyPasscode(QString::fromLatin1(*c.before))) << "the old passcode still holds";
        }
        failing.newPasscodeClosed();
        EXPECT_FALSE(*failing.storeFailed);
        EXPECT_EQ(*settings_->passcodeSettingEnabled, c.before.has_value()) << "closing leaves the switch as it was";
    }
}

TEST(ClassicPasscodePromptTest, FieldsKeepFourCharactersAndNewPasscodesAreFourDigits) {
    EXPECT_EQ(ClassicPasscodePrompt::trimmedEntry(QStringLiteral("12345")), QStringLiteral("1234"));
    for (const char* refused : {"123", "12a4", "12345", "\u00BD234", ""}) {
        EXPECT_FALSE(ClassicPasscodePrompt::acceptedNewPasscode(QString::fromUtf8(refused))) << refused;
    }
    EXPECT_EQ(ClassicPasscodePrompt::acceptedNewPasscode(QStringLiteral("0042")), QStringLiteral("0042"));
}

}  // namespace
}  // namespace plumloft
