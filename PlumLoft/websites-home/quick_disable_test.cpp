#include "PlumLoft/websites-home/quick_disable.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/kivo_test_support.h"
#include "PlumLoft/websites-home/host_window_state.h"
#include "PlumLoft/websites-home/testing/home_fixture.h"

namespace plumloft {
namespace {

struct FakeHostWindow final : HostWindowState {
    bool key = true;
    bool sheet = false;
    bool isKeyWindow() const override { return key; }
    bool hasAttachedSheet() const override { return sheet; }
};

class QuickDisableTest : public testing::HomeFixture {
protected:
    QuickDisableTest() {
        startHome();
        tile_ = std::make_unique<QuickDisableSquareModel>(*settings_, *gate_, state(), sharedDefaults());
    }

    void setLockWait(bool on, int index) {
        settings_->lockQuickDisableButtonEnabled.set(on);
        settings_->lockQuickDisableTimesIndex.set(index);
    }

    std::shared_ptr<FakeHostWindow> window_ = std::make_shared<FakeHostWindow>();
    std::unique_ptr<QuickDisableSquareModel> tile_;
};

TEST_F(QuickDisableTest, RequestIsConsumedOnlyWhenTheHostWindowIsKeyAndFree) {
    struct Case {
        const char* name;
        bool host;
        bool key;
        bool sheet;
        bool drawerOpen;
        bool disabled;
        bool waiting;
        bool requestStays;
        bool drawerOpens;
        int shakes;
    };
    const Case cases[] = {
        {"no host window yet", false, true, false, false, false, false, true, false, 0},
        {"another sheet attached", true, true, true, false, false, false, false, false, 0},
        {"drawer already open", true, true, false, true, false, false, false, true, 0},
        {"application in the background", true, false, false, false, false, false, true, false, 0},
        {"quick disable running", true, true, false, false, true, false, false, false, 0},
        {"during the wait", true, true, false, false, false, true, false, false, 1},
        {"ready", true, true, false, false, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().resetForTesting();
        settings_->blockingDisabledUntil.set(c.disabled ? std::optional<Date>(loop_.now() + 600) : std::nullopt);
        state().delayUnlocksAt.set(c.waiting ? std::optional<Date>(loop_.now() + 15) : std::nullopt);
        state().isOpen.set(c.drawerOpen);
        window_->key = c.key;
        window_->sheet = c.sheet;
        tile_ = std::make_unique<QuickDisableSquareModel>(*settings_, *gate_, state(), sharedDefaults());
        state().isRequested.set(true);
        if (c.host) {
            tile_->setHostWindow(window_);
        } else {
            tile_->handleRequest();
        }
        EXPECT_EQ(*state().isRequested, c.requestStays);
        EXPECT_EQ(*state().isOpen, c.drawerOpens);
        EXPECT_EQ(*tile_->refusedTaps, c.shakes);
        // A refused request never restarts the wait.
        if (c.waiting) {
            EXPECT_EQ(state().waitSecondsLeft(loop_.now()), 15);
        }
    }
}

TEST_F(QuickDisableTest, PendingRequestIsServedWhenTheHostWindowBecomesKey) {
    window_->key = false;
    tile_->setHostWindow(window_);
    state().requestFromMenuBar({});
    tile_->handleRequest();
    EXPECT_TRUE(*state().isRequested);
    window_->key = true;
    tile_->hostWindowBecameKey();
    EXPECT_FALSE(*state().isRequested);
    EXPECT_TRUE(*state().isOpen);
    EXPECT_TRUE(log().contains(QStringLiteral("Disable blocking requested from the menu bar")));
}

TEST_F(QuickDisableTest, DrawerOpensOnlyThroughTheGate) {
    lockWithPasscode();
    tile_->requestDrawer();
    EXPECT_FALSE(*state().isOpen);
    EXPECT_TRUE(*gate_->showPasswordPrompt);
    gate_->passcodeAccepted();
    EXPECT_TRUE(*state().isOpen);
}

TEST_F(QuickDisableTest, KivoLockCountsOnlyWhenQuickDisableCoversKivos) {
    kivo_.setKivos({testing::makeKivo(QStringLiteral("k1"))});
    kivo_.setSettingsLockingKivo(kivo_.kivos().front());
    sharedDefaults().setBool(QString::fromLatin1(kQuickDisableKivosEnabledKey), true);
    tile_->requestDrawer();
    EXPECT_FALSE(*state().isOpen);
    EXPECT_TRUE(*gate_->showKivoLockPrompt);

    gate_->cancel();
    sharedDefaults().setBool(QString::fromLatin1(kQuickDisableKivosEnabledKey), false);
    tile_->requestDrawer();
    EXPECT_TRUE(*state().isOpen);
}

TEST_F(QuickDisableTest, ArmDelayClampsTheStoredWaitAndRestartsIt) {
    const std::pair<int, double> cases[] = {{0, 15}, {20, 10800}, {-3, 15}, {5, 300}};
    for (const auto& [index, seconds] : cases) {
        setLockWait(true, index);
        tile_->armDelay();
        EXPECT_EQ(state().waitSecondsLeft(loop_.now()), seconds) << index;
    }
    setLockWait(false, 0);
    tile_->armDelay();
    EXPECT_FALSE(state().delayUnlocksAt->has_value());
}

TEST_F(QuickDisableTest, FacesFollowTheSuspensionAndTheWait) {
    EXPECT_EQ(tile_->face(loop_.now()), QuickDisableSquareModel::Face::ready);
    settings_->disableBlockingTimesIndex.set(5);
    EXPECT_EQ(tile_->status(loop_.now()), QStringLiteral("60 mins"));

    setLockWait(true, 0);
    tile_->armDelay();
    EXPECT_EQ(tile_->status(loop_.now()), QStringLiteral("Opens in 00:15"));
    loop_.advance(1);
    EXPECT_EQ(tile_->status(loop_.now()), QStringLiteral("Opens in 00:14"));
    tile_->tap(loop_.now());
    EXPECT_EQ(*tile_->refusedTaps, 1);
    EXPECT_FALSE(*state().isOpen);
    loop_.advance(14);
    EXPECT_EQ(tile_->face(loop_.now()), QuickDisableSquareModel::Face::ready);

    settings_->startBlockingDisable();
    EXPECT_EQ(tile_->face(loop_.now()), QuickDisableSquareModel::Face::running);
    EXPECT_EQ(tile_->status(loop_.now()), QStringLiteral("Cancel"));
    tile_->tap(loop_.now());
    EXPECT_FALSE(settings_->isBlockingDisabled());
    EXPECT_FALSE(sharedDefaults().contains(QString::fromLatin1(SettingsKeys::blockingDisabledUntil)));
}

TEST(QuickDisableLabelTest, DurationLabelsOfTheTable) {
    const std::pair<double, const char*> cases[] = {
        {120, "2 mins"},     {300, "5 mins"}, {3600, "60 mins"}, {7200, "2 hours"},
        {86400, "24 hours"}, {90, "1 min"},   {59, "0 mins"},
    };
    for (const auto& [seconds, label] : cases) {
        EXPECT_EQ(quickDisableDurationLabel(seconds), QString::fromLatin1(label)) << seconds;
    }
    EXPECT_EQ(minutesSecondsText(75), QStringLiteral("01:15"));
    EXPECT_EQ(minutesSecondsText(10800), QStringLiteral("180:00"));
}

class QuickDisableDrawerTest : public testing::HomeFixture {
protected:
    QuickDisableDrawerTest() {
        startHome();
        drawer_ = std::make_unique<QuickDisableDrawerModel>(*settings_, *gate_, sharedDefaults(), [this] { ++closes_; });
    }
    void pairKivo() { kivo_.setKivos({testing::makeKivo(QStringLiteral("k1"))}); }

    std::unique_ptr<QuickDisableDrawerModel> drawer_;
    int closes_ = 0;
};

TEST_F(QuickDisableDrawerTest, DisableWithoutKivosSuspendsAndCloses) {
    settings_->disableBlockingTimesIndex.set(0);
    EXPECT_EQ(drawer_->headline(), QStringLiteral("Temporarily disable blocking for all groups for a set time"));
    drawer_->disableTapped();
    EXPECT_TRUE(settings_->isBlockingDisabled());
    EXPECT_EQ(settings_->blockingDisabledSecondsLeft(), 120);
    EXPECT_EQ(closes_, 1);
}

TEST_F(QuickDisableDrawerTest, KivoQuestionIsAskedOnceAndItsAnswerStored) {
    pairKivo();
    drawer_->disableTapped();
    EXPECT_TRUE(*drawer_->showKivoQuestion);
    EXPECT_FALSE(settings_->isBlockingDisabled());

    drawer_->answerKivoQuestion();
    EXPECT_TRUE(sharedDefaults().boolForKey(QString::fromLatin1(kQuickDisableKivosEnabledKey)));
    EXPECT_TRUE(sharedDefaults().boolForKey(QString::fromLatin1(kQuickDisableKivosPromptAnsweredKey)));
    EXPECT_TRUE(settings_->isBlockingDisabled());
    EXPECT_EQ(drawer_->headline(), QStringLiteral("Temporarily disable blocking for all groups and kivos for a set time"));
    const auto names = eventNamesSent();
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("quickDisableKivosAnswered")), names.end());

    settings_->blockingDisabledUntil.set(std::nullopt);
    drawer_->disableTapped();
    EXPECT_EQ(closes_, 2);
}

TEST_F(QuickDisableDrawerTest, KivoHoldingTheLockStopsTheDisableOnlyWhenCovered) {
    pairKivo();
    kivo_.setSettingsLockingKivo(kivo_.kivos().front());
    // Unanswered: the question is skipped and the key is still false, so the Kivo lock does not count.
    drawer_->disableTapped();
    EXPECT_FALSE(*drawer_->showKivoQuestion);
    EXPECT_TRUE(settings_->isBlockingDisabled());

    settings_->blockingDisabledUntil.set(std::nullopt);
    sharedDefaults().setBool(QString::fromLatin1(kQuickDisableKivosEnabledKey), true);
    drawer_->disableTapped();
    EXPECT_FALSE(settings_->isBlockingDisabled());
    EXPECT_TRUE(*gate_->showKivoLockPrompt);
    EXPECT_EQ(closes_, 1);
}

TEST_F(QuickDisableDrawerTest, LongerLockWaitsAskFirst) {
    settings_->lockQuickDisableTimesIndex.set(9);  // 1 hour
    drawer_->chooseLockWait(4);                    // 2 minutes: shorter, stored at once
    EXPECT_EQ(*settings_->lockQuickDisableTimesIndex, 4);
    EXPECT_EQ(sharedDefaults().integerForKey(QString::fromLatin1(SettingsKeys::lockQuickDisableTimesIndex)), 4);

    settings_->lockQuickDisableTimesIndex.set(1);  // 30 seconds
    drawer_->chooseLockWait(5);                    // 5 minutes
    EXPECT_EQ(*settings_->lockQuickDisableTimesIndex, 1);
    EXPECT_FALSE(*drawer_->showLongWait);
    loop_.runUntilIdle();
    EXPECT_TRUE(*drawer_->showLongWait);
    EXPECT_EQ(drawer_->longWaitMessage(), QStringLiteral("It will stay locked for 5 minutes each time you open the app."));

    drawer_->chooseLockWait(1);
    drawer_->chooseLockWait(99);
    EXPECT_EQ(*settings_->lockQuickDisableTimesIndex, 1);
}

TEST_F(QuickDisableDrawerTest, LockToggleAndDurationAreStored) {
    drawer_->setLockEnabled(true);
    EXPECT_TRUE(sharedDefaults().boolForKey(QString::fromLatin1(SettingsKeys::lockQuickDisableButtonEnabled)));
    EXPECT_EQ(eventNamesSent().back(), QStringLiteral("globalSettings-LockQuickDisable"));
    drawer_->showDurations.set(true);
    drawer_->selectDuration(10);
    EXPECT_FALSE(*drawer_->showDurations);
    EXPECT_EQ(drawer_->currentDurationLabel(), settings_->disableBlockingTimeLabels().back().label);
}

}  // namespace
}  // namespace plumloft
