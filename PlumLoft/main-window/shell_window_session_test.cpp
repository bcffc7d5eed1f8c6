#include "PlumLoft/main-window/shell_window_session.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PlumLoft/settings-lock/settings_lock_screen_model.h"
#include "PlumLoft/settings-lock/testing/lock_fixture.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/foundation/notification_center.h"

namespace plumloft {
namespace {

class ShellWindowSessionTest : public testing::LockFixture {
protected:
    ShellWindowSessionTest() {
        observer_ =
            center_.addObserver(QString::fromLatin1(kLocksReengagedNotification), [this](const Notification&) { ++relocks_; });
        keyObserver_ = center_.addObserver(QString::fromLatin1(kMainWindowBecameKeyNotification),
                                           [this](const Notification&) { ++becameKey_; });
    }
    NotificationCenter center_;
    ObserverToken observer_;
    ObserverToken keyObserver_;
    int relocks_ = 0;
    int becameKey_ = 0;
};

TEST_F(ShellWindowSessionTest, SessionStartsOncePerShowingAndRelocksOnlyWhenAsked) {
    lock({LockMethod::passcode});
    ShellWindowSession session(*gate_, *settings_, center_);
    session.windowBecameKey();
    gate_->passcodeAccepted();
    EXPECT_TRUE(*gate_->passwordEnteredInThisSession);
    // Becoming key again within one showing keeps the session.
    session.windowBecameKey();
    EXPECT_TRUE(*gate_->passwordEnteredInThisSession);
    EXPECT_EQ(becameKey_, 2) << "the window's screens hear of every time it becomes key";

    session.applicationResignedActive();
    EXPECT_TRUE(*gate_->passwordEnteredInThisSession);
    EXPECT_EQ(relocks_, 0);

    settings_->reEnableLockWhenAppLosesFocus.set(true);
    gate_->requestAccess([] {});
    session.applicationResignedActive();
    EXPECT_FALSE(*gate_->passwordEnteredInThisSession);
    EXPECT_FALSE(*gate_->showPasswordPrompt);
    EXPECT_EQ(relocks_, 1);

    gate_->passcodeAccepted();
    session.windowClosed();
    session.windowBecameKey();
    EXPECT_FALSE(*gate_->passwordEnteredInThisSession);
}

// With the lock timer alone the window's lock screen counts down and lifts when the wait is over: nothing but the
// passing time has to happen, no prompt is open.
TEST_F(ShellWindowSessionTest, TheLockTimerAloneLiftsTheLockWhenItsWaitIsOver) {
    lock({LockMethod::timer});  // 15 s
    Published<bool> quickDisableRequested{nullptr, false};
    SettingsLockScreenModel screen(*gate_, *settings_, SettingsLockScreenModel::Services{[] {}, &quickDisableRequested});
    ShellWindowSession session(*gate_, *settings_, center_);
    session.windowBecameKey();
    loop_.advance(14);
    EXPECT_TRUE(gate_->isLocked());
    EXPECT_EQ(screen.timerRow()->text, QStringLiteral("Wait out 0:01"));

    loop_.advance(1);
    EXPECT_FALSE(gate_->isLocked());
    EXPECT_EQ(screen.timerRow()->text, QStringLiteral("Timer ended"));
    EXPECT_EQ(events().back(), QStringLiteral("settingsTimerDidUnlock"));

    // A new showing waits again, on the same one ticker.
    session.windowClosed();
    session.windowBecameKey();
    EXPECT_TRUE(gate_->isLocked());
    loop_.advance(15);
    EXPECT_FALSE(gate_->isLocked());
    const std::vector<QString> sent = events();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), QStringLiteral("settingsTimerDidUnlock")), 2);
}

}  // namespace
}  // namespace plumloft
