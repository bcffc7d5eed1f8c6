#include "PlumLoft/daily-goal-ui/daily_goal_dial_fractions.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(DailyGoalDialFractionsTest, LeftShrinksToTheGoalAndOverGrowsToTwiceIt) {
    struct Case {
        const char* name;
        qint64 used;
        qint64 goal;
        double left;
        double over;
    };
    const Case cases[] = {
        {"nothing used", 0, 240, 1, 0},
        {"a quarter used", 60, 240, 0.75, 0},
        {"a minute short", 239, 240, 1.0 / 240, 0},
        {"exactly at the goal", 240, 240, 0, 0},
        {"a minute over", 241, 240, 0, 1.0 / 240},
        {"a quarter over", 300, 240, 0, 0.25},
        {"twice the goal", 480, 240, 0, 1},
        {"far past twice", 10000, 240, 0, 1},
        {"a negative use counts as none", -30, 240, 1, 0},
        {"no goal", 120, 0, 0, 0},
        {"a negative goal", 120, -15, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DailyGoalDialFractions fractions = dailyGoalDialFractions(c.used, c.goal);
        EXPECT_DOUBLE_EQ(fractions.left, c.left);
        EXPECT_DOUBLE_EQ(fractions.over, c.over);
    }
}

TEST(DailyGoalDialFractionsTest, TheTrackWarnsOnlyBehindAnOverGoalArc) {
    EXPECT_TRUE(dailyGoalDialFractions(300, 240).warnsOnTrack(false));
    EXPECT_FALSE(dailyGoalDialFractions(300, 240).warnsOnTrack(true)) << "a bare dial draws no arcs";
    EXPECT_FALSE(dailyGoalDialFractions(240, 240).warnsOnTrack(false)) << "at the goal only the plain track shows";
    EXPECT_FALSE(dailyGoalDialFractions(120, 240).warnsOnTrack(false));
}

}  // namespace
}  // namespace plumloft
