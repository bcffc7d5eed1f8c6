#include "PlumLoft/settings-lock/password_gate_manager.h"

#include <gmock/gmock.h>

#include "PlumLoft/settings-lock/testing/lock_fixture.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;
using testing::texts;

class PasswordGateTest : public testing::LockFixture {
protected:
    int runs_ = 0;
    PasswordGateManager::Action counted() {
        return [this] { ++runs_; };
    }
    void setTimerLength(int index) { settings_->setLockTimerIndex(index); }
};

TEST_F(PasswordGateTest, WithNoLockTheActionRunsBeforeTheRequestReturns) {
    gate_->requestAccess(counted());
    EXPECT_EQ(runs_, 1);
    EXPECT_TRUE(*gate_->passwordEnteredInThisSession);
    EXPECT_FALSE(*gate_->showPasswordPrompt || *gate_->showLockSettingsTimerPrompt);
    EXPECT_FALSE(gate_->isLocked());
}

TEST_F(PasswordGateTest, ThePasscodeComesFirstThenTheTimerWait) {
    setTimerLength(3);  // 60 s
    lock({LockMethod::passcode, LockMethod::timer});
    EXPECT_TRUE(gate_->isLocked());

    gate_->requestAccess(counted());
    EXPECT_TRUE(*gate_->showPasswordPrompt);
    EXPECT_FALSE(*gate_->showLockSettingsTimerPrompt);
    EXPECT_EQ(runs_, 0);

    gate_->passcodeAccepted();
    EXPECT_FALSE(*gate_->showPasswordPrompt);
    EXPECT_TRUE(*gate_->showLockSettingsTimerPrompt);
    EXPECT_EQ(*gate_->currDisabledTime, 60) << "no countdown start: the whole length";
    EXPECT_EQ(runs_, 0);

    gate_->grantAccess();
    EXPECT_EQ(runs_, 1);
    EXPECT_TRUE(*gate_->passwordEnteredInThisSession && *gate_->lockTimerCompletedInThisSession);
    EXPECT_FALSE(*gate_->showLockSettingsTimerPrompt);
    EXPECT_FALSE(gate_->isLocked());

    gate_->requestAccess(counted());
    EXPECT_EQ(runs_, 2) << "both passed in this session";
}

TEST_F(PasswordGateTest, TheTimerCountsFromItsStartAndIsGrantedWhenItRanOut) {
    setTimerLength(3);
    lock({LockMethod::timer});
    gate_->setLockTimerStartToNow();
    loop_.advance(50.5);
    gate_->requestAccess(counted());
    EXPECT_TRUE(*gate_->showLockSettingsTimerPrompt);
    EXPECT_FALSE(*gate_->showPasswordPrompt);
    EXPECT_EQ(*gate_->currDisabledTime, 10) << "9.5 s left shows as 10";
    EXPECT_EQ(runs_, 0);

    loop_.advance(9.5);
    gate_->requestAccess(counted());
    EXPECT_EQ(runs_, 1) << "the newer request replaced the first; only it runs";
    EXPECT_TRUE(*gate_->passwordEnteredInThisSession && *gate_->lockTimerCompletedInThisSession);
}

TEST_F(PasswordGateTest, SettingTheSystemClockDoesNotShortenTheWait) {
    setTimerLength(3);
    lock({LockMethod::timer});
    gate_->setLockTimerStartToNow();
    loop_.advance(15);
    loop_.setWallClock(loop_.now() + 3600);
    gate_->requestAccess(counted());
    EXPECT_EQ(runs_, 0);
    EXPECT_EQ(*gate_->currDisabledTime, 45);
    loop_.setWallClock(loop_.now() - 7200);
    EXPECT_EQ(gate_->lockTimerRemaining(), 45) << "nor does setting it back lengthen it";
}

TEST_F(PasswordGateTest, AnActionThatAsksAgainSeesTheGateAsItIsNow) {
    setTimerLength(3);
    lock({LockMethod::timer});
    int inner = 0;
    gate_->requestAccess([&] { gate_->requestAccess([&] { ++inner; }); });
    gate_->grantAccess();
    EXPECT_EQ(inner, 1) << "the inner request ran at once";
    EXPECT_FALSE(*gate_->showLockSettingsTimerPrompt) << "and raised no prompt";

    gate_->lockTimerCompletedInThisSession.set(false);
    lock({LockMethod::passcode});
    settings_->removeLockMethod(LockMethod::timer);
    gate_->requestAccess([&] { gate_->requestAccess([&] { ++inner; }); });
    gate_->passcodeAccepted();
    EXPECT_EQ(inner, 2);
    EXPECT_FALSE(*gate_->showPasswordPrompt);
}

TEST_F(PasswordGateTest, CancelDropsThePendingActionAndKeepsTheSession) {
    lock({LockMethod::passcode});
    gate_->showKivoLockPrompt.set(true);
    gate_->showPasswordPrompt.set(true);
    gate_->cancel();
    EXPECT_FALSE(*gate_->showKivoLockPrompt);
    EXPECT_TRUE(*gate_->showPasswordPrompt) << "with nothing pending only the Kivo prompt goes";

    gate_->requestAccess(counted());
    gate_->passwordEnteredInThisSession.set(false);
    gate_->cancel();
    EXPECT_FALSE(*gate_->showPasswordPrompt);
    gate_->passcodeAccepted();
    EXPECT_EQ(runs_, 0) << "a cancelled action never runs";
}

TEST_F(PasswordGateTest, AKivoLockRefusesEvenWithTheAppsOwnLocksOff) {
    kivo_.bluetoothEnabled = false;
    gate_->requestAccess(counted());
    gate_->requestAccessCheckingKivoLock(kivoWithLock(std::nullopt, QStringLiteral("outside")), counted());
    EXPECT_EQ(runs_, 1) << "only the first, unlocked request ran";
    EXPECT_TRUE(*gate_->showKivoLockPrompt);
    EXPECT_EQ(*gate_->kivoLockTitle, QStringLiteral("Desk has locked your settings"));
    EXPECT_EQ(*gate_->kivoLockMessage,
              QStringLiteral("Settings are locked. Enable Bluetooth and move inside the kivo to unlock."));
    EXPECT_EQ(events().back(), QStringLiteral("kivoLockBlockedSettings"));
    EXPECT_EQ(lastProperties().value(QStringLiteral("lockType")), QVariant(QStringLiteral("kivo")));

    gate_->requestAccessCheckingKivoLock(kivoWithLock(QStringLiteral("timer")), counted());
    EXPECT_EQ(lastProperties().value(QStringLiteral("lockType")), QVariant(QStringLiteral("timer")));
    EXPECT_EQ(*gate_->kivoLockMessage, QStringLiteral("Settings are locked until the countdown timer ends."));

    gate_->requestAccessCheckingKivoLock(std::nullopt, counted());
    EXPECT_EQ(runs_, 2) << "without a locking Kivo it is the plain request";
}

TEST_F(PasswordGateTest, PasscodeOnlyConfirmsThePasscodeAndRunsNothing) {
    setTimerLength(3);
    lock({LockMethod::passcode, LockMethod::timer});
    gate_->requestAccess(counted());
    gate_->requestPasscodeOnly();
    EXPECT_TRUE(*gate_->showPasswordPrompt);
    gate_->passcodeAccepted();
    EXPECT_FALSE(*gate_->showPasswordPrompt || *gate_->showLockSettingsTimerPrompt);
    EXPECT_TRUE(*gate_->passwordEnteredInThisSession);
    EXPECT_FALSE(*gate_->lockTimerCompletedInThisSession);
    EXPECT_EQ(runs_, 0) << "the earlier action was dropped";
    EXPECT_TRUE(gate_->checkPasscode(QStringLiteral("2580")));
    EXPECT_FALSE(gate_->checkPasscode(QStringLiteral("0000")));
}

TEST_F(PasswordGateTest, TheTickerCompletesTheTimerOnlyFromAStartStamp) {
    setTimerLength(0);  // 15 s
    lock({LockMethod::timer});
    gate_->startLockScreenTimer();
    gate_->startLockScreenTimer();
    loop_.advance(60);
    EXPECT_FALSE(*gate_->lockTimerCompletedInThisSession) << "no start stamp, however long it runs";

    gate_->startLockTimerIfNeeded();
    loop_.advance(14);
    EXPECT_FALSE(*gate_->lockTimerCompletedInThisSession);
    loop_.advance(1);
    EXPECT_TRUE(*gate_->lockTimerCompletedInThisSession);
    loop_.advance(10);
    const auto sent = events();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("settingsTimerDidUnlock")), 1);
    EXPECT_FALSE(*gate_->showLockSettingsTimerPrompt) << "the tick closes no prompt";

    gate_->clearLockTimerStart();
    gate_->startLockTimerIfNeeded();
    EXPECT_FALSE(gate_->hasLockTimerStart()) << "no new start once the timer is completed";
    gate_.reset();
    loop_.advance(5);  // the ticker does not outlive its gate
}

TEST_F(PasswordGateTest, APasscodeLockWithoutAPasscodeDoesNotLockAnyoneOut) {
    settings_->passcodeSettingEnabled.set(true);
    EXPECT_FALSE(gate_->isLocked());
    gate_->requestAccess(counted());
    EXPECT_EQ(runs_, 1);
}

TEST_F(PasswordGateTest, EachWindowsGateHasItsOwnSession) {
    lock({LockMethod::passcode});
    PasswordGateManager settingsWindowGate(*settings_);
    gate_->requestAccess(counted());
    gate_->passcodeAccepted();
    EXPECT_EQ(runs_, 1);
    EXPECT_TRUE(settingsWindowGate.isLocked());
    settingsWindowGate.requestAccess(counted());
    EXPECT_TRUE(*settingsWindowGate.showPasswordPrompt);
    EXPECT_FALSE(*gate_->showPasswordPrompt);
    EXPECT_EQ(runs_, 1);
}

}  // namespace
}  // namespace plumloft
