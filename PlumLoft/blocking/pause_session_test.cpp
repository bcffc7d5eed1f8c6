#include "PlumLoft/blocking/pause_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/group_setting_options.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using testing::app;
using testing::group;

const RunningApplication kChat{QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), 300, std::nullopt, std::nullopt};

// A session over the real engine with its window as a counter, and the relock requests it hands on.
class PauseSessionTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        chat_ = group(QStringLiteral("Chats"), {});
        chat_.apps = {app(kChat.bundleIdentifier, QStringLiteral("Chat"))};
        chat_.blockAfterMaxOpens = true;
        relock_ = center_.addObserver(QStringLiteral("SCHEDULE_RELOCK"), [this](const Notification& n) {
            relocks_.push_back(n.userInfo.value(QStringLiteral("pauseConfig")).value<PauseConfig>());
        });
        workspace_.launch(kChat);
    }

    std::unique_ptr<PauseSession> session(qint64 pauseSeconds, qint64 opens = 2, qint64 goal = 5) {
        PauseConfig config;
        config.activePause = true;
        config.name = QStringLiteral("Chat");
        config.bundleId = kChat.bundleIdentifier;
        config.groupId = uuidString(chat_.id);
        config.pauseTimeSeconds = pauseSeconds;
        config.unlockTimeSeconds = 90;
        config.todaysOpens = opens;
        config.dailyOpenGoal = goal;
        config.streak = 3;
        auto made = std::make_unique<PauseSession>(
            config, PauseSession::Environment{*engine_, workspace_, center_, [this] { ++windowCloses_; }});
        made->appear();
        return made;
    }

    RizovOdurivInstance chat_;
    ObserverToken relock_;
    std::vector<PauseConfig> relocks_;
    int windowCloses_ = 0;
};

TEST_F(PauseSessionTest, TheCountdownFollowsTheTapAndTheUnlockIsRecorded) {
    start({chat_});
    auto pause = session(3);
    EXPECT_EQ(*pause->btnUnlockTitle, QStringLiteral("Unlock in 3 seconds"));
    pause->tapUnlock();
    EXPECT_EQ(*pause->btnUnlockTitle, QStringLiteral("Unlocking in 3s"));
    EXPECT_TRUE(*pause->clickedOpen);
    EXPECT_EQ(*pause->shownOpens, 3) << "the open about to be made shows";
    pause->tapUnlock();  // a second tap changes nothing
    loop_.advance(1);
    EXPECT_EQ(*pause->btnUnlockTitle, QStringLiteral("Unlocking in 2s"));
    loop_.advance(1.9);
    EXPECT_EQ(windowCloses_, 0);
    loop_.advance(0.1);
    EXPECT_EQ(windowCloses_, 1) << "unlocked on the third tick";
    loop_.advance(0.1);
    EXPECT_TRUE(engine_->isUnlocked(kChat.bundleIdentifier));
    EXPECT_EQ(engine_->todaysOpensAndGoal(kChat.bundleIdentifier, uuidString(chat_.id)).first, 1);
    EXPECT_TRUE(relocks_.empty());
    loop_.advance(0.11);
    ASSERT_EQ(relocks_.size(), 1u) << "0.2 s after the window closed";
    EXPECT_EQ(relocks_[0].todaysOpens, 3);
    EXPECT_FALSE(relocks_[0].blocked);
    EXPECT_EQ(workspace_.activatedApplications().back(), kChat) << "the application comes back";
    EXPECT_EQ(eventNames(profile_.events()),
              (std::vector<QString>{QStringLiteral("appPauseActivated"), QStringLiteral("appUnlocked"),
                                    QStringLiteral("shieldActionTapUnlock"), QStringLiteral("appPauseActivated")}));
}

TEST_F(PauseSessionTest, NoPauseTimeUnlocksAtOnceAndOneSecondStillCounts) {
    start({chat_});
    auto instant = session(0);
    EXPECT_EQ(*instant->btnUnlockTitle, QStringLiteral("Unlock"));
    instant->tapUnlock();
    EXPECT_EQ(windowCloses_, 1);
    auto one = session(1);
    EXPECT_EQ(*one->btnUnlockTitle, QStringLiteral("Unlock in 1 seconds"));
    one->tapUnlock();
    EXPECT_EQ(*one->btnUnlockTitle, QStringLiteral("Unlocking in 1s"));
    loop_.advance(1);
    EXPECT_EQ(windowCloses_, 2);
}

TEST_F(PauseSessionTest, TheRelockBlocksOnceTheGoalOfAGroupThatBlocksAfterItIsReached) {
    start({chat_});
    auto pause = session(0, 4, 5);
    pause->tapUnlock();
    loop_.advance(0.2);
    ASSERT_EQ(relocks_.size(), 1u);
    EXPECT_EQ(relocks_[0].todaysOpens, 5);
    EXPECT_TRUE(relocks_[0].blocked);

    RizovOdurivInstance lenient = chat_;
    lenient.blockAfterMaxOpens = false;
    PauseConfig config = relocks_[0];
    config.todaysOpens = 4;
    config.blocked = false;
    EXPECT_FALSE(PauseSession::relockConfig(config, {lenient}).blocked);
    EXPECT_FALSE(PauseSession::relockConfig(config, {}).blocked) << "a group that no longer exists";
}

TEST_F(PauseSessionTest, CloseHidesTheApplicationAndStopsTheCountdown) {
    start({chat_});
    auto pause = session(5);
    pause->tapUnlock();
    pause->tapClose();
    EXPECT_FALSE(*pause->clickedOpen);
    EXPECT_EQ(workspace_.hiddenApplications().back(), kChat);
    EXPECT_EQ(windowCloses_, 1);
    loop_.advance(10);
    EXPECT_EQ(windowCloses_, 1) << "the countdown ended with the close";
    EXPECT_FALSE(engine_->isUnlocked(kChat.bundleIdentifier));

    // A window that goes by other means takes its countdown with it.
    auto other = session(2);
    other->tapUnlock();
    other->stop();
    loop_.advance(5);
    EXPECT_EQ(windowCloses_, 1);
}

TEST_F(PauseSessionTest, KivoVerdictsAreKnownByTheirRuleTypeOrGroupId) {
    start();
    PauseConfig config;
    config.ruleType = QStringLiteral("kivo");
    EXPECT_TRUE(PauseSession(config, {*engine_, workspace_, center_, {}}).isKivoConfig());
    config.ruleType.reset();
    config.groupId = QStringLiteral("PL-7");
    EXPECT_TRUE(PauseSession(config, {*engine_, workspace_, center_, {}}).isKivoConfig());
    config.groupId = QStringLiteral("A1B2");
    EXPECT_FALSE(PauseSession(config, {*engine_, workspace_, center_, {}}).isKivoConfig());
}

}  // namespace
}  // namespace plumloft
