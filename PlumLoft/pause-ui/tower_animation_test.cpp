#include "PlumLoft/pause-ui/tower_animation.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

class TowerAnimationTest : public ::testing::Test {
protected:
    TowerAnimationTest() { RunLoop::setMain(&loop_); }
    ~TowerAnimationTest() override { RunLoop::setMain(nullptr); }

    // The frames shown on the way, each once.
    std::vector<int> run(TowerAnimation& tower, TimeInterval seconds) {
        std::vector<int> shown;
        Subscription watch = tower.frame.sink([&](const int& frame) { shown.push_back(frame); });
        loop_.advance(seconds);
        return shown;
    }

    ManualRunLoop loop_;
};

TEST_F(TowerAnimationTest, BuildsUpFrameByFrameAndStops) {
    TowerAnimation tower;
    tower.moveTo(4);
    EXPECT_TRUE(tower.isMoving());
    EXPECT_EQ(tower.progress.get(), 0.0);
    EXPECT_EQ(run(tower, 4 * TowerAnimation::kPerFrame + TowerAnimation::kTick), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(tower.isMoving());
    EXPECT_EQ(tower.progress.get(), 1.0);
    EXPECT_EQ(tower.frame.get(), 4);
}

TEST_F(TowerAnimationTest, ANewTargetTurnsTheMoveFromWhereItIs) {
    TowerAnimation tower;
    tower.moveTo(10);
    loop_.advance(0.3);
    const int reached = tower.frame.get();
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 10);
    tower.moveTo(2);
    const std::vector<int> back = run(tower, 1.0);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.back(), 2);
    for (size_t i = 1; i < back.size(); ++i) {
        EXPECT_LT(back[i], back[i - 1]) << "it goes straight back down";
    }
}

TEST_F(TowerAnimationTest, AJumpOrTheSameTargetRunsNoTimer) {
    TowerAnimation tower;
    tower.jumpTo(6);
    EXPECT_EQ(tower.frame.get(), 6);
    EXPECT_FALSE(tower.isMoving());
    tower.moveTo(6);
    EXPECT_FALSE(tower.isMoving());
    EXPECT_EQ(tower.progress.get(), 1.0);
}

}  // namespace
}  // namespace plumloft
