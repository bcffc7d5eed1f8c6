#include <gmock/gmock.h>

#include "PlumLoft/settings-lock/lock_passcode_drawer_model.h"
#include "PlumLoft/settings-lock/lock_settings_sheet_model.h"
#include "PlumLoft/settings-lock/lock_settings_square_model.h"
#include "PlumLoft/settings-lock/lock_timer_drawer_model.h"
#include "PlumLoft/settings-lock/testing/lock_fixture.h"

namespace plumloft {
namespace {

using Child = LockSettingsSheetModel::Child;
using Role = LockConfirmContent::Role;

class LockSheetTest : public testing::LockFixture {
protected:
    LockSettingsSheetModel sheet_{*settings_, *gate_, [this] { ++customizeOpened_; }};
    int customizeOpened_ = 0;
};

TEST_F(LockSheetTest, WithNothingToSwitchOnTheSwitchRefusesAndSlidesBack) {
    EXPECT_EQ(sheet_.lockRowOpacity(), 0.5);
    EXPECT_EQ(sheet_.promptText(), QStringLiteral("Set a timer or passcode to turn on the lock"));
    EXPECT_EQ(sheet_.switchAccessibilityHint(), QStringLiteral("Set a timer or passcode to turn on the lock"));
    EXPECT_EQ(sheet_.tileSubtitle(LockMethod::timer), QStringLiteral("Wait out a countdown"));
    EXPECT_EQ(sheet_.tileSubtitle(LockMethod::passcode), QStringLiteral("Enter a 4-digit code"));

    for (int attempt = 0; attempt < 3; ++attempt) {
        sheet_.setLockSwitch(true);
        EXPECT_TRUE(sheet_.switchShowsOn());
        loop_.advance(0.2);
    }
    EXPECT_EQ(*sheet_.refusalShake, 3);
    EXPECT_TRUE(*sheet_.refusing) << "0.25 s after the last attempt, not the first";
    loop_.advance(0.05);
    EXPECT_FALSE(sheet_.switchShowsOn());
    EXPECT_TRUE(settings_->activeLockMethods().empty()) << "nothing stored";
}

TEST_F(LockSheetTest, TurningOffAsksFirstAndKeepsTheMethodsShown) {
    lock({LockMethod::passcode, LockMethod::timer});
    sheet_.setLockSwitch(false);
    EXPECT_EQ(*sheet_.child, Child::turnOff);
    EXPECT_TRUE(sheet_.switchShowsOn()) << "on until the lock really is off";
    EXPECT_EQ(LockSettingsSheetModel::turnOffConfirmation(),
              (LockConfirmContent{QStringLiteral("Turn off the settings lock?"), std::nullopt, QStringLiteral("Cancel"),
                                  QStringLiteral("Turn off"), Role::destructive}));
    sheet_.cancelTurnOff();
    EXPECT_EQ(settings_->activeLockMethods().size(), 2u);

    sheet_.setLockSwitch(false);
    sheet_.confirmTurnOff();
    EXPECT_FALSE(sheet_.child->has_value());
    EXPECT_FALSE(sheet_.switchShowsOn());
    EXPECT_TRUE(sheet_.tileFilled(LockMethod::timer) && sheet_.tileFilled(LockMethod::passcode)) << "kept methods stay listed";
    EXPECT_EQ(sheet_.lockRowOpacity(), 1.0);
    EXPECT_EQ(sheet_.promptText(), QStringLiteral("Choose how you get back in"));
    EXPECT_EQ(sheet_.tileSubtitle(LockMethod::passcode), QStringLiteral("\u2022 \u2022 \u2022 \u2022"));

    gate_->passwordEnteredInThisSession.set(false);
    sheet_.setLockSwitch(true);
    EXPECT_EQ(settings_->activeLockMethods().size(), 2u) << "back on without a prompt";
    EXPECT_FALSE(gate_->isLocked()) << "and counted as passed";
}

TEST_F(LockSheetTest, ThePasscodeTileSetsAFirstPasscodeOrOpensItsDrawer) {
    sheet_.tapTile(LockMethod::passcode);
    EXPECT_EQ(*sheet_.child, Child::newPasscode);
    sheet_.newPasscodeFinished(QStringLiteral("1357"));
    EXPECT_EQ(*sheet_.child, Child::newPasscode) << "the prompt stays up while the passcode is hashed";
    EXPECT_FALSE(settings_->hasPasscode());
    awaitPasscodeWork();
    EXPECT_FALSE(sheet_.child->has_value());
    EXPECT_EQ(settings_->activeLockMethods(), std::vector<LockMethod>{LockMethod::passcode});
    EXPECT_TRUE(settings_->verifyPasscode(QStringLiteral("1357")));

    settings_->removeLockMethod(LockMethod::passcode);
    sheet_.tapTile(LockMethod::passcode);
    EXPECT_EQ(*sheet_.child, Child::passcode) << "stored but off: the drawer";
    sheet_.tapTile(LockMethod::timer);
    EXPECT_EQ(*sheet_.child, Child::timer);
    sheet_.customizeLock();
    EXPECT_EQ(customizeOpened_, 1);
}

TEST_F(LockSheetTest, ALockPassedInThisSessionSaysWhenItStarts) {
    EXPECT_FALSE(sheet_.lockStartNote()) << "no lock, nothing to start";
    sheet_.tapTile(LockMethod::passcode);
    sheet_.newPasscodeFinished(QStringLiteral("1357"));
    awaitPasscodeWork();
    ASSERT_FALSE(gate_->isLocked()) << "setting the passcode counts as entering it";
    const auto note = sheet_.lockStartNote();
    ASSERT_TRUE(note) << "the lock is on and asks for nothing, without a word of when it will";
    EXPECT_TRUE(note->startsWith(QStringLiteral("The lock starts when you close this window.")));

    // The next session: the lock stands in the way, and there is nothing to announce.
    gate_->passwordEnteredInThisSession.set(false);
    EXPECT_TRUE(gate_->isLocked());
    EXPECT_FALSE(sheet_.lockStartNote());
}

TEST_F(LockSheetTest, TimerTileNamesItsLength) {
    lock({LockMethod::timer});
    settings_->setLockTimerIndex(4);
    EXPECT_EQ(sheet_.tileSubtitle(LockMethod::timer), QStringLiteral("2 minutes"));
    settings_->setLockTimerIndex(3);
    EXPECT_EQ(sheet_.tileSubtitle(LockMethod::timer), QStringLiteral("1 minute"));
}

class TimerDrawerTest : public testing::LockFixture {
protected:
    LockTimerDrawerModel drawer_{*settings_, *gate_, [this] { ++closed_; }};
    int closed_ = 0;
};

TEST_F(TimerDrawerTest, LengtheningAListedTimerPastTwoMinutesIsConfirmed) {
    lock({LockMethod::timer});
    settings_->setLockTimerIndex(3);
    drawer_.chooseLength(5);
    ASSERT_TRUE(drawer_.confirm->has_value());
    EXPECT_EQ((*drawer_.confirm)->id(), QStringLiteral("lengthen-5"));
    EXPECT_EQ(drawer_.confirmation()->message,
              QStringLiteral("You'll have to wait 5 minutes each time you open PlumLoft before you can change settings."));
    EXPECT_EQ(drawer_.confirmation()->role, Role::primary);
    drawer_.cancelConfirmation();
    EXPECT_EQ(drawer_.selection(), 3) << "\"Never mind\" keeps 1 minute";

    drawer_.chooseLength(5);
    drawer_.confirmConfirmation();
    drawer_.confirmationDismissed();
    EXPECT_EQ(drawer_.selection(), 5);
    EXPECT_EQ(closed_, 0) << "the drawer stays open";

    drawer_.chooseLength(1);
    EXPECT_EQ(drawer_.selection(), 1) << "shortening applies at once";
    drawer_.chooseLength(4);
    EXPECT_EQ(drawer_.selection(), 4) << "up to two minutes applies at once";
}

TEST_F(TimerDrawerTest, ChoosingTheTimerAtALongLengthAsksAndClosesAfterTheCard) {
    drawer_.chooseLength(11);
    EXPECT_EQ(drawer_.selection(), 11) << "not listed: no question";
    EXPECT_EQ(drawer_.footer(), LockDrawerFooter::use);
    drawer_.use();
    ASSERT_TRUE(drawer_.confirm->has_value());
    EXPECT_EQ((*drawer_.confirm)->id(), QStringLiteral("arm"));
    EXPECT_THAT(drawer_.confirmation()->message->toStdString(), ::testing::HasSubstr("wait 3 hours each time"));
    drawer_.confirmConfirmation();
    EXPECT_EQ(closed_, 0) << "not before the card has gone";
    drawer_.confirmationDismissed();
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(settings_->activeLockMethods(), std::vector<LockMethod>{LockMethod::timer});
    EXPECT_TRUE(*gate_->lockTimerCompletedInThisSession);

    settings_->removeLockMethod(LockMethod::timer);
    settings_->setLockTimerIndex(4);
    drawer_.use();
    EXPECT_EQ(closed_, 2) << "two minutes: at once";
}

TEST_F(TimerDrawerTest, RemovingTheOnlyMethodIsConfirmed) {
    lock({LockMethod::timer});
    EXPECT_EQ(drawer_.footer(), LockDrawerFooter::armed);
    drawer_.remove();
    EXPECT_EQ(drawer_.confirmation(),
              (LockConfirmContent{QStringLiteral("Remove the timer?"),
                                  QStringLiteral("Nothing keeps settings locked, so the lock will turn off."),
                                  QStringLiteral("Cancel"), QStringLiteral("Yes, remove"), Role::destructive}));
    drawer_.cancelConfirmation();
    drawer_.confirmationDismissed();
    EXPECT_EQ(closed_, 0);
    drawer_.remove();
    drawer_.confirmConfirmation();
    drawer_.confirmationDismissed();
    EXPECT_EQ(closed_, 1);
    EXPECT_TRUE(settings_->activeLockMethods().empty());

    lock({LockMethod::passcode, LockMethod::timer});
    drawer_.remove();
    EXPECT_FALSE(drawer_.confirm->has_value()) << "the passcode still holds the lock";
    EXPECT_EQ(settings_->activeLockMethods(), std::vector<LockMethod>{LockMethod::passcode});
    EXPECT_EQ(closed_, 2);
}

class PasscodeDrawerTest : public testing::LockFixture {
protected:
    LockPasscodeDrawerModel drawer_{*settings_, *gate_, [this] { ++closed_; }};
    int closed_ = 0;
};

TEST_F(PasscodeDrawerTest, AFirstPasscodeSwitchesTheMethodOnWithTheKeptOnes) {
    EXPECT_FALSE(drawer_.hasStoredPasscode());
    EXPECT_EQ(drawer_.footer(), LockDrawerFooter::set);
    settings_->saveKeptLockMethods({LockMethod::timer});
    drawer_.setPasscode();
    drawer_.promptCancelled();
    drawer_.childDismissed();
    EXPECT_EQ(closed_, 0) << "cancelling changes nothing";

    drawer_.setPasscode();
    drawer_.promptFinished(QStringLiteral("2468"));
    awaitPasscodeWork();
    EXPECT_EQ(closed_, 0);
    drawer_.childDismissed();
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(settings_->activeLockMethods(), (std::vector<LockMethod>{LockMethod::passcode, LockMethod::timer}));
    EXPECT_FALSE(gate_->isLocked());
}

TEST_F(PasscodeDrawerTest, ChangingKeepsTheMethodsAndUseSwitchesOnTheStoredOne) {
    lock({LockMethod::timer});
    settings_->setPasscode(QStringLiteral("1111"), *gate_);
    EXPECT_EQ(drawer_.footer(), LockDrawerFooter::use) << "stored but not chosen";
    drawer_.changePasscode();
    drawer_.promptFinished(QStringLiteral("2222"));
    awaitPasscodeWork();
    drawer_.childDismissed();
    EXPECT_EQ(closed_, 0);
    EXPECT_EQ(settings_->activeLockMethods(), std::vector<LockMethod>{LockMethod::timer}) << "a change chooses nothing";
    EXPECT_TRUE(settings_->verifyPasscode(QStringLiteral("2222")));

    drawer_.use();
    EXPECT_EQ(closed_, 1);
    EXPECT_EQ(settings_->activeLockMethods(), (std::vector<LockMethod>{LockMethod::passcode, LockMethod::timer}));
    drawer_.remove();
    EXPECT_EQ(settings_->activeLockMethods(), std::vector<LockMethod>{LockMethod::timer}) << "the timer still holds: at once";
}

TEST_F(PasscodeDrawerTest, RemovingTheOnlyMethodAsksAndKeepsThePasscode) {
    lock({LockMethod::passcode});
    EXPECT_EQ(drawer_.footer(), LockDrawerFooter::armed);
    drawer_.remove();
    EXPECT_EQ(*drawer_.child, LockPasscodeDrawerModel::Child::remove);
    EXPECT_EQ(LockPasscodeDrawerModel::removeConfirmation().title, QStringLiteral("Remove the passcode?"));
    drawer_.confirmRemove();
    drawer_.childDismissed();
    EXPECT_EQ(closed_, 1);
    EXPECT_TRUE(settings_->activeLockMethods().empty());
    EXPECT_TRUE(settings_->hasPasscode());
}

TEST_F(PasscodeDrawerTest, AllowForgotPasscodeIsStoredAndSent) {
    drawer_.setAllowsForgotPasscode(false);
    EXPECT_FALSE(drawer_.allowsForgotPasscode());
    drawer_.setAllowsForgotPasscode(true);
    EXPECT_TRUE(sharedDefaults().boolForKey(QString::fromLatin1(SettingsKeys::allowForgotPasscodeEnabled)));
    EXPECT_EQ(events().back(), QStringLiteral("globalSettingsAllowForgotPasscodeEnabled"));
    EXPECT_EQ(lastProperties().value(QStringLiteral("enabled")), QVariant(true));
}

class LockTileTest : public testing::LockFixture {
protected:
    LockSettingsSheetState sheet_;
    LockSettingsSquareModel tile_{*settings_, *gate_, sheet_};
};

TEST_F(LockTileTest, StatusNamesTheActiveMethods) {
    EXPECT_EQ(tile_.statusText(), QStringLiteral("Off"));
    EXPECT_FALSE(tile_.isLockOn());
    settings_->saveKeptLockMethods({LockMethod::timer});
    EXPECT_EQ(tile_.statusText(), QStringLiteral("Off")) << "kept methods do not count";
    lock({LockMethod::timer, LockMethod::passcode});
    EXPECT_EQ(tile_.statusText(), QStringLiteral("Passcode + Timer"));
    EXPECT_TRUE(tile_.isLockOn());
}

TEST_F(LockTileTest, AClickOpensTheSheetOnceTheGateLetsThrough) {
    tile_.tap();
    EXPECT_TRUE(*sheet_.isOpen) << "no lock: at once";
    sheet_.close();

    lock({LockMethod::passcode});
    tile_.tap();
    EXPECT_FALSE(*sheet_.isOpen);
    EXPECT_TRUE(*gate_->showPasswordPrompt);
    gate_->cancel();
    EXPECT_FALSE(*sheet_.isOpen);
    tile_.tap();
    gate_->passcodeAccepted();
    EXPECT_TRUE(*sheet_.isOpen);

    NotificationCenter::defaultCenter().post(QString::fromLatin1(LockSettingsSquareModel::kLocksReengagedNotification));
    EXPECT_FALSE(*sheet_.isOpen) << "re-engaged locks close the sheet";
    sheet_.isOpen.set(true);
    tile_.disappeared();
    EXPECT_FALSE(*sheet_.isOpen);
}

}  // namespace
}  // namespace plumloft
