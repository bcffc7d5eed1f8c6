#include "PlumLoft/settings-window/settings_window_controller.h"

#include <gtest/gtest.h>

#include "PlumLoft/settings-window/testing/settings_window_fixture.h"

namespace plumloft {
namespace {

class SettingsWindowControllerTest : public testing::SettingsWindowFixture {};

TEST(SystemSettingsSectionTest, RawValuesRoundTripAndNothingElseParses) {
    for (const SystemSettingsSection section : allSystemSettingsSections()) {
        EXPECT_EQ(sectionFromRawValue(sectionRawValue(section)), section);
    }
    for (const char* other : {"General", "", "protection", "general "}) {
        EXPECT_FALSE(sectionFromRawValue(QString::fromLatin1(other))) << other;
    }
}

TEST_F(SettingsWindowControllerTest, FirstOpeningWithoutALockShowsThePagesOnceKey) {
    controller_->show(std::nullopt, false, std::nullopt);
    EXPECT_EQ(windowsMade_, 1);
    EXPECT_TRUE(controller_->sessionStarted());
    EXPECT_TRUE(*controller_->isUnlocked);
    EXPECT_EQ(*controller_->section, SystemSettingsSection::general);
    EXPECT_EQ(activations_, 1);
    EXPECT_FALSE(window_->floating) << "the application was active";
}

TEST_F(SettingsWindowControllerTest, ShowingAgainReusesTheWindowAndReplacesThePendingScroll) {
    controller_->show(SystemSettingsSection::browsers, false, SystemSettingsAnchor::protection);
    EXPECT_EQ(*controller_->scrollTarget, SystemSettingsAnchor::protection);
    controller_->show(std::nullopt, false, std::nullopt);
    EXPECT_EQ(windowsMade_, 1);
    EXPECT_EQ(*controller_->section, SystemSettingsSection::browsers) << "no section keeps the current one";
    EXPECT_FALSE(*controller_->scrollTarget) << "a call without a target clears the pending one";

    appActive_ = false;
    controller_->show(SystemSettingsSection::about, false, std::nullopt);
    EXPECT_TRUE(window_->floating) << "floats while the application is not active yet";
    controller_->appDidBecomeActive();
    EXPECT_FALSE(window_->floating);
}

TEST_F(SettingsWindowControllerTest, PasscodeSessionSurvivesFocusChangesUntilTheApplicationLosesFocusWithRelockOn) {
    lockWithPasscode();
    controller_->show(std::nullopt, false, std::nullopt);
    EXPECT_FALSE(*controller_->isUnlocked);
    EXPECT_TRUE(*controller_->gate()->showPasswordPrompt);
    controller_->gate()->passcodeAccepted();
    ASSERT_TRUE(*controller_->isUnlocked);
    EXPECT_FALSE(*gate_->passwordEnteredInThisSession) << "the main window's gate stays locked";

    // Another window of the application takes key status and gives it back: the session holds.
    window_->resignKey();
    window_->becomeKey();
    EXPECT_TRUE(*controller_->isUnlocked);
    EXPECT_FALSE(*controller_->gate()->showPasswordPrompt);

    // Relock off: losing the application's focus keeps the session.
    settings_->reEnableLockWhenAppLosesFocus.set(false);
    window_->resignKey();
    controller_->appDidResignActive();
    window_->becomeKey();
    EXPECT_TRUE(*controller_->isUnlocked);

    // Relock on: the pages stay until the window is key again, then the passcode is asked anew.
    settings_->reEnableLockWhenAppLosesFocus.set(true);
    window_->resignKey();
    controller_->appDidResignActive();
    EXPECT_TRUE(*controller_->isUnlocked);
    EXPECT_FALSE(controller_->sessionStarted());
    window_->becomeKey();
    EXPECT_FALSE(*controller_->isUnlocked);
    EXPECT_TRUE(*controller_->gate()->showPasswordPrompt);
}

TEST_F(SettingsWindowControllerTest, ASystemPanelSkipsTheRecheckOnlyWithinAPassedSession) {
    lockWithPasscode();
    controller_->show(std::nullopt, false, std::nullopt);
    controller_->gate()->passcodeAccepted();
    settings_->processingOnSubWindow.set(true);
    window_->resignKey();
    window_->becomeKey();
    EXPECT_TRUE(*controller_->isUnlocked);
    EXPECT_FALSE(*controller_->gate()->showPasswordPrompt);

    // The application lost focus with relock on while the panel was up: the next key event starts a new
    // session, and a new session always asks, panel or not.
    settings_->reEnableLockWhenAppLosesFocus.set(true);
    window_->resignKey();
    controller_->appDidResignActive();
    window_->becomeKey();
    EXPECT_FALSE(*controller_->isUnlocked);
    EXPECT_TRUE(*controller_->gate()->showPasswordPrompt);
}

TEST_F(SettingsWindowControllerTest, ShowUnlockedPassesWithoutAPromptWhetherOrNotTheWindowIsKey) {
    lockWithPasscode();
    controller_->show(std::nullopt, true, SystemSettingsAnchor::protection);
    EXPECT_TRUE(*controller_->isUnlocked) << "new window";
    EXPECT_FALSE(*controller_->gate()->showPasswordPrompt);

    controller_->closeWindow();
    EXPECT_FALSE(*controller_->isUnlocked);
    EXPECT_FALSE(controller_->sessionStarted());
    controller_->show(std::nullopt, false, std::nullopt);
    EXPECT_FALSE(*controller_->isUnlocked) << "closing ended the session";
    EXPECT_TRUE(*controller_->gate()->showPasswordPrompt);

    controller_->show(SystemSettingsSection::general, true, std::nullopt);
    EXPECT_TRUE(*controller_->isUnlocked) << "already key: flips at once";
    EXPECT_FALSE(*controller_->gate()->showPasswordPrompt);
}

TEST_F(SettingsWindowControllerTest, ClosingDuringTheLockTimerDropsTheCountdown) {
    settings_->enableLockMethods({LockMethod::timer}, *gate_);
    controller_->show(std::nullopt, false, std::nullopt);
    ASSERT_TRUE(*controller_->gate()->showLockSettingsTimerPrompt);
    window().advance(3);
    EXPECT_LT(*controller_->gate()->currDisabledTime, controller_->gate()->lockTimerDuration());
    controller_->closeWindow();
    EXPECT_FALSE(*controller_->gate()->showLockSettingsTimerPrompt);
    controller_->show(std::nullopt, false, std::nullopt);
    EXPECT_DOUBLE_EQ(*controller_->gate()->currDisabledTime, controller_->gate()->lockTimerDuration())
        << "the next opening counts from the full length";
}

}  // namespace
}  // namespace plumloft
