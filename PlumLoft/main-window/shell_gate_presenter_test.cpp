#include "PlumLoft/main-window/shell_gate_presenter.h"

#include <gmock/gmock.h>

#include "PlumLoft/main-window/shell_window_session.h"
#include "PlumLoft/main-window/testing/fake_gate_window.h"
#include "PlumLoft/settings-lock/testing/lock_fixture.h"
#include "platform/foundation/notification_center.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;

using testing::FakeGateWindow;

class ShellGatePresenterTest : public testing::LockFixture {
protected:
    ShellGatePresenterTest() { presenter_ = std::make_unique<ShellGatePresenter>(*gate_, *settings_, window_); }

    // A loosening edit asks the gate; the presenter answers on the next turn.
    void requestEdit() {
        gate_->requestAccess([this] { ++edits_; });
        loop_.runUntilIdle();
    }
    void requestKivoLockedEdit() {
        gate_->requestAccessCheckingKivoLock(kivoWithLock(QStringLiteral("timer")), [this] { ++edits_; });
        loop_.runUntilIdle();
    }
    bool shown() const { return *presenter_->isSheetShown; }
    long long unlockEvents() const {
        const auto all = events();
        return std::count(all.begin(), all.end(), QStringLiteral("settingsTimerDidUnlock"));
    }
    // One tick of the presenter's one-second ticker.
    void second() { loop_.advance(1.0); }

    std::shared_ptr<FakeGateWindow> window_ = std::make_shared<FakeGateWindow>();
    std::unique_ptr<ShellGatePresenter> presenter_;
    int edits_ = 0;
};

TEST_F(ShellGatePresenterTest, EachLockKindShowsTheSheetAndCancelEndsIt) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool kivo;
    };
    const std::vector<Case> cases = {
        {"passcode", [this] { lock({LockMethod::passcode}); }, false},
        {"timer", [this] { lock({LockMethod::timer}); }, false},
        {"kivo", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        c.kivo ? requestKivoLockedEdit() : requestEdit();
        EXPECT_TRUE(presenter_->ownsGate());
        EXPECT_TRUE(shown());

        presenter_->cancelPrompt();
        loop_.runUntilIdle();
        EXPECT_FALSE(shown());
        EXPECT_FALSE(presenter_->ownsGate());
        EXPECT_FALSE(presenter_->isTickingForTesting());
        EXPECT_EQ(edits_, 0);
        EXPECT_THAT(log().toStdString(), HasSubstr("Cancel clicked"));
        // Nothing is left pending: granting now runs no edit.
        gate_->grantAccess();
        EXPECT_EQ(edits_, 0);
        settings_->enableLockMethods({}, *gate_);
    }
}

TEST_F(ShellGatePresenterTest, ThePasscodeThenTheTimerKeepOneSheetAndTheEditRunsAtTheEnd) {
    settings_->setLockTimerIndex(0);  // 15 s
    lock({LockMethod::passcode, LockMethod::timer});
    gate_->setLockTimerStartToNow();
    requestEdit();
    ASSERT_TRUE(shown());
    EXPECT_FALSE(presenter_->isTickingForTesting()) << "no countdown behind the passcode prompt";

    gate_->passcodeAccepted();
    loop_.runUntilIdle();
    EXPECT_TRUE(shown());
    EXPECT_TRUE(*gate_->showLockSettingsTimerPrompt);
    EXPECT_TRUE(presenter_->isTickingForTesting());

    loop_.advance(15);
    loop_.runUntilIdle();
    EXPECT_EQ(edits_, 1);
    EXPECT_FALSE(shown());
    EXPECT_EQ(unlockEvents(), 1);
}

TEST_F(ShellGatePresenterTest, APromptWantedElsewhereIsNotTakenNotEvenWhenTheWindowBecomesKeyLater) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"another window is key", [this] { window_->key = false; }},
        {"the settings window is opening", [this] { presenter_->setOpeningSettings(true); }},
        {"the main window is gone", [this] { window_->present = false; }},
    };
    lock({LockMethod::passcode});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *window_ = FakeGateWindow{};
        presenter_->setOpeningSettings(false);
        c.arrange();
        requestEdit();
        EXPECT_FALSE(presenter_->ownsGate());
        EXPECT_FALSE(shown());

        *window_ = FakeGateWindow{};
        presenter_->setOpeningSettings(false);
        loop_.runUntilIdle();
        EXPECT_FALSE(shown()) << "ownership is decided when the flags change";
        gate_->cancel();
    }
    // A later request while the main window is key is taken.
    requestEdit();
    EXPECT_TRUE(shown());
}

TEST_F(ShellGatePresenterTest, WithAStartStampTheWaitRunsOnWallTimeAndUnlocksOnce) {
    settings_->setLockTimerIndex(0);  // 15 s
    lock({LockMethod::timer});
    gate_->setLockTimerStartToNow();
    loop_.advance(0.6);
    requestEdit();
    ASSERT_TRUE(shown());

    // The prompt behind other windows still counts down.
    window_->promptKey = false;
    window_->active = false;
    loop_.advance(13);
    EXPECT_EQ(*gate_->currDisabledTime, 2) << "1.4 s left shows as 2";
    EXPECT_EQ(edits_, 0);

    loop_.advance(1.0);  // 0.4 s left
    EXPECT_EQ(edits_, 1);
    EXPECT_EQ(unlockEvents(), 1);
    loop_.runUntilIdle();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(presenter_->isTickingForTesting());
    loop_.advance(5);
    EXPECT_EQ(unlockEvents(), 1);
}

TEST_F(ShellGatePresenterTest, WithoutAStartStampTheWaitCountsOnlyInFrontAndRestartsWhenLeft) {
    settings_->setLockTimerIndex(1);  // 30 s
    lock({LockMethod::timer});
    requestEdit();
    ASSERT_TRUE(shown());
    EXPECT_EQ(*gate_->currDisabledTime, 30);

    loop_.advance(10);
    EXPECT_EQ(*gate_->currDisabledTime, 20);

    // Away: the next tick puts the whole length back, once.
    window_->active = false;
    second();
    second();
    EXPECT_EQ(*gate_->currDisabledTime, 30);
    EXPECT_EQ(log().count(QStringLiteral("Settings gate timer restarts: the prompt is not in front")), 1);

    // Back in front: the first tick starts a fresh wait of the whole length.
    window_->active = true;
    second();
    loop_.advance(29);
    EXPECT_EQ(edits_, 0);
    EXPECT_EQ(*gate_->currDisabledTime, 1);
    second();
    EXPECT_EQ(edits_, 1);
}

TEST_F(ShellGatePresenterTest, AnIndexBeyondTheTableWaitsTheGatesRemainingSeconds) {
    lock({LockMethod::timer});
    gate_->currDisabledTime.set(7);
    settings_->lockSettingsTimesIndex.set(40);
    EXPECT_EQ(presenter_->fullDuration(), 7);
    settings_->lockSettingsTimesIndex.set(2);
    EXPECT_EQ(presenter_->fullDuration(), 45);
}

TEST_F(ShellGatePresenterTest, ClosingTheSheetsWindowCancelsAndRelockCancelsOnlyAnOwnedPrompt) {
    lock({LockMethod::passcode});
    requestEdit();
    ASSERT_TRUE(shown());
    presenter_->sheetClosed();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(*gate_->showPasswordPrompt);
    loop_.runUntilIdle();
    EXPECT_FALSE(shown());

    NotificationCenter center;
    ShellWindowSession session(*gate_, *settings_, center);
    session.setGatePresenter(presenter_.get());
    settings_->reEnableLockWhenAppLosesFocus.set(true);

    // A prompt another window owns survives the main window's relock.
    window_->key = false;
    requestEdit();
    session.applicationResignedActive();
    EXPECT_TRUE(*gate_->showPasswordPrompt);
    gate_->cancel();

    window_->key = true;
    requestEdit();
    ASSERT_TRUE(shown());
    session.applicationResignedActive();
    EXPECT_FALSE(*gate_->showPasswordPrompt);
    EXPECT_FALSE(shown());
    gate_->passcodeAccepted();
    EXPECT_EQ(edits_, 0) << "the relock dropped the edit";
}

TEST_F(ShellGatePresenterTest, AReleasedPresenterIgnoresItsLateTicksAndUpdates) {
    lock({LockMethod::timer});
    gate_->requestAccess([this] { ++edits_; });
    presenter_.reset();
    loop_.runUntilIdle();
    loop_.advance(3600);
    EXPECT_EQ(edits_, 0);
}

}  // namespace
}  // namespace plumloft
