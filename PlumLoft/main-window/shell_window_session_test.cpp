#include "PlumLoft/main-window/shell_window_session.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace plumloft
