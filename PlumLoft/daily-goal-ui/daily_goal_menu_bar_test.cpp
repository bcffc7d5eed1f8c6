#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"

namespace plumloft {
namespace {

class DailyGoalMenuBarTest : public testing::DailyGoalUiFixture {
protected:
    DailyGoalMenuBarTest() { settings().setGoalMinutes(240); }

    // Today's counted use, in seconds of an application that is neither productive nor limited.
    void useSeconds(qint64 seconds) { useToday({{"app:org.gnome.Terminal", 8 * 3600, 8 * 3600 + seconds}}); }
};

TEST_F(DailyGoalMenuBarTest, TitleShowsTheTimeLeftOrOver) {
    struct Case {
        qint64 usedSeconds;
        std::optional<QString> title;
        const char* status;
        bool isOver;
    };
    const Case cases[] = {
        {0, QStringLiteral(" 4h"), "4h left", false},
        {89, QStringLiteral(" 4.0h"), "3h 59m left", false},
        {90, QStringLiteral(" 4.0h"), "3h 58m left", false},
        {90 * 60, QStringLiteral(" 2.5h"), "2h 30m left", false},
        {150 * 60, QStringLiteral(" 1.5h"), "1h 30m left", false},
        {200 * 60, QStringLiteral(" 40m"), "40m left", false},
        {240 * 60, QStringLiteral(" 0m"), "0m left", false},
        {241 * 60, QStringLiteral(" +1m"), "1m over goal", true},
        {340 * 60, QStringLiteral(" +1.7h"), "1h 40m over goal", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usedSeconds);
        useSeconds(c.usedSeconds);
        EXPECT_EQ(dailyGoalMenuBarTitle(), c.title);
        const DailyGoalMenuBarRowContent row = DailyGoalMenuBarRowContent::make(settings(), model());
        EXPECT_EQ(row.statusText, c.status);
        EXPECT_EQ(row.isOver, c.isOver);
        EXPECT_EQ(row.goalText, "Daily goal 4h");
    }
}

TEST_F(DailyGoalMenuBarTest, NoTitleBeforeTheSetUpOrWhenSwitchedOff) {
    useSeconds(600);
    settings().setShowInMenuBar(false);
    EXPECT_EQ(dailyGoalMenuBarTitle(), std::nullopt);
    EXPECT_EQ(dailyGoalMenuBarRowText(), QStringLiteral("3h 50m left \u00B7 Daily goal 4h")) << "the row stays";
    settings().setShowInMenuBar(true);
    settings().setIsOnboarded(false);
    EXPECT_EQ(dailyGoalMenuBarTitle(), std::nullopt);
    EXPECT_EQ(dailyGoalMenuBarRowText(), std::nullopt);
    settings().setIsOnboarded(true);
    EXPECT_EQ(dailyGoalMenuBarTitle(), QStringLiteral(" 3.8h"));
    DailyGoalModel::setShared(nullptr);
    EXPECT_EQ(dailyGoalMenuBarTitle(), std::nullopt) << "before start-up made the model";
    EXPECT_EQ(dailyGoalMenuBarRowText(), std::nullopt);
}

TEST_F(DailyGoalMenuBarTest, RowCarriesTheStreak) {
    sealPastDays();
    const DailyGoalMenuBarRowContent row = DailyGoalMenuBarRowContent::make(settings(), model());
    // At four hours a day the run began on 11 May; the miss of 13 May is the week's forgiven one.
    EXPECT_EQ(row.streakDays, 4);
    EXPECT_EQ(row.goalMinutes, 240);
}

}  // namespace
}  // namespace plumloft
