#include "PlumLoft/daily-goal-ui/daily_goal_overview_content.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/daily_goal_insights.h"
#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft {
namespace {

using testing::storeDayLog;

class DailyGoalOverviewContentTest : public testing::DailyGoalUiFixture {
protected:
    DailyGoalOverviewContent overview() { return DailyGoalOverviewContent::make(model(), settings(), groups_.groups(), apps_); }
};

// The fixture's figures, which the day logs hold: the week before ran over the 5-hour goal most days, this one
// stayed under it.
TEST_F(DailyGoalOverviewContentTest, AWeekUnderTheGoal) {
    sealPastDays();
    const DailyGoalOverviewContent content = overview();

    // The run began on 7 May; the miss of 8 May is the week's forgiven one.
    EXPECT_EQ(content.streakDays, 8);
    EXPECT_EQ(content.goalText, "5h");
    EXPECT_EQ(content.goalAccessibilityLabel, "Daily goal 5h");
    EXPECT_EQ(content.yesterday, (DailyGoalDayCard{1, "Yesterday", 170, 300, "2h 10m under goal", false}));
    EXPECT_EQ(content.today, (DailyGoalDayCard{0, "Today", 143, 300, "2h 37m left", false}));

    EXPECT_FALSE(content.isLearning);
    EXPECT_EQ(content.habitsHeading, "Explore your screen habits from your last 7 days");
    const qint64 used[] = {271, 251, 226, 233, 282, 170, 143};
    const char* letters[] = {"T", "F", "S", "S", "M", "T", "W"};
    const char* labels[] = {"Thursday", "Friday", "Saturday", "Sunday", "Monday", "Tuesday", "Today"};
    for (int column = 0; column < 7; ++column) {
        SCOPED_TRACE(column);
        const DailyGoalWeekColumn& day = content.week[column];
        EXPECT_EQ(day.daysAgo, 6 - column);
        EXPECT_EQ(day.usedMinutes, used[column]);
        EXPECT_EQ(day.goalMinutes, 300);
        EXPECT_EQ(day.letter, letters[column]);
        EXPECT_EQ(day.accessibilityLabel, labels[column]);
        EXPECT_TRUE(day.isEnabled);
        EXPECT_FALSE(day.isBare());
    }

    ASSERT_TRUE(content.average);
    // (271 + 251 + 226 + 233 + 282 + 170) / 6, rounded toward zero.
    EXPECT_EQ(content.average->averageMinutes, 238);
    EXPECT_EQ(content.average->valueText, "3h 58m");
    ASSERT_TRUE(content.average->trend);
    EXPECT_EQ(content.average->trend->style, DailyGoalChipStyle::accent);
    EXPECT_EQ(content.average->trend->glyph, DSIcon::arrowDownRight);
    EXPECT_EQ(content.average->insight, "That\u2019s about 1 hour under your goal.");

    ASSERT_TRUE(content.mostUsed);
    EXPECT_EQ(content.mostUsed->daysText, "A day, last 7 days");
    EXPECT_TRUE(content.mostUsed->showsProductiveNote);
    ASSERT_EQ(content.mostUsed->rows.size(), 5u);
    std::vector<QString> names;
    for (const DailyGoalItemRow& row : content.mostUsed->rows) {
        names.push_back(row.name);
        EXPECT_NE(row.category, DailyGoalCategory::productive) << "productive time is left out";
    }
    EXPECT_EQ(names,
              (std::vector<QString>{"youtube.com", "Terminal", "docs.google.com", "reddit.com", "YouTube \u00B7 @veritasium"}));
    EXPECT_EQ(content.mostUsed->rows[0].timeText, "1h");
    EXPECT_EQ(content.mostUsed->rows[0].barFraction, 1.0);
    EXPECT_LT(content.mostUsed->rows[4].barFraction, content.mostUsed->rows[1].barFraction);
    EXPECT_EQ(content.mostUsed->rows[1].accessory.kind, DailyGoalRowAccessoryContent::Kind::actions);
    EXPECT_EQ(content.mostUsed->rows[3].accessory.groupName, "Social");

    ASSERT_EQ(content.areaCards.size(), 4u);
    for (const DailyGoalAreaCard& card : content.areaCards) {
        SCOPED_TRACE(card.title.toStdString());
        EXPECT_EQ(card.icon, dailyGoalHurtAreaIcon(card.area));
        EXPECT_TRUE(card.sentence && !card.sentence->isEmpty());
    }
    const auto bedtime = std::find_if(content.areaCards.begin(), content.areaCards.end(),
                                      [](const auto& card) { return card.area == DailyGoalHurtArea::inBed; });
    ASSERT_NE(bedtime, content.areaCards.end());
    EXPECT_EQ(bedtime->title, "After bedtime");
    EXPECT_EQ(bedtime->sentence, "One late night, about 45 minutes, mostly youtube.com. The rest stayed quiet.");
    EXPECT_EQ(bedtime->chip.text, "A bit");
}

TEST_F(DailyGoalOverviewContentTest, FollowsTodayAndTheSettings) {
    useToday({{"site:reddit.com", 9 * 3600, 9 * 3600 + 301 * 60}});
    settings().setProductiveApps({});
    settings().setProductiveSites({});
    const DailyGoalOverviewContent content = overview();
    EXPECT_EQ(content.today, (DailyGoalDayCard{0, "Today", 301, 300, "1m over goal", true}));
    EXPECT_FALSE(content.mostUsed->showsProductiveNote);
    useToday({{"site:reddit.com", 9 * 3600, 9 * 3600 + 300 * 60}});
    EXPECT_EQ(overview().today.detail, "0m left");
}

TEST_F(DailyGoalOverviewContentTest, AFirstDayIsStillLearning) {
    ScreenTimeStore::clearHistory();
    useToday({{"app:org.gnome.Terminal", 9 * 3600, 10 * 3600}});
    const DailyGoalOverviewContent content = overview();

    EXPECT_FALSE(content.yesterday);
    EXPECT_EQ(content.streakDays, 0);
    EXPECT_TRUE(content.isLearning);
    EXPECT_EQ(content.habitsHeading, "Learning your screen habits over the next few days");
    for (int column = 0; column < 6; ++column) {
        EXPECT_TRUE(content.week[column].isBare());
        EXPECT_FALSE(content.week[column].isEnabled);
    }
    EXPECT_EQ(content.week[6].usedMinutes, 60);
    EXPECT_TRUE(content.week[6].isEnabled);
    EXPECT_FALSE(content.average);
    EXPECT_FALSE(content.mostUsed);
    std::vector<DailyGoalHurtArea> areas;
    for (const DailyGoalAreaCard& card : content.areaCards) {
        areas.push_back(card.area);
        EXPECT_EQ(card.chip.text, "Learning");
        EXPECT_FALSE(card.sentence);
    }
    EXPECT_EQ(areas, (std::vector<DailyGoalHurtArea>{DailyGoalHurtArea::inBed, DailyGoalHurtArea::evenings,
                                                     DailyGoalHurtArea::duringWork, DailyGoalHurtArea::littleMoments}));
}

// A desktop that does not tell the application in front records website time only: the heading says so instead of
// promising to learn the habits.
TEST_F(DailyGoalOverviewContentTest, ADesktopWithoutTheFrontAppSaysAppTimeIsNotRecorded) {
    ScreenTimeStore::clearHistory();
    useToday({{"site:example.com", 9 * 3600, 10 * 3600}});
    workspace_.setAvailable(false);
    const DailyGoalOverviewContent content = overview();
    EXPECT_FALSE(content.appTimeRecorded);
    EXPECT_EQ(content.habitsHeading, "App time is not recorded on this desktop, only website time");
    EXPECT_EQ(content.week[6].usedMinutes, 60) << "website time still counts";
}

TEST_F(DailyGoalOverviewContentTest, YesterdayCardNeedsUseOrALog) {
    // A sealed verdict of nothing without its log is a day the program did not run.
    ScreenTimeStore::clearHistory();
    const QString yesterday = QStringLiteral("2024-05-14");
    ScreenTimeStore::saveLedger({{yesterday, DailyGoalVerdict{yesterday, 0, 300, std::vector<qint64>(24, 0), false}}});
    DailyGoalModel withoutLog(*recorder_, settings(), &link_, center_);
    EXPECT_FALSE(DailyGoalOverviewContent::make(withoutLog, settings(), groups_.groups(), apps_).yesterday);

    storeDayLog(yesterday, {});
    DailyGoalModel withLog(*recorder_, settings(), &link_, center_);
    EXPECT_EQ(DailyGoalOverviewContent::make(withLog, settings(), groups_.groups(), apps_).yesterday,
              (DailyGoalDayCard{1, "Yesterday", 0, 300, "5h under goal", false}));
}

}  // namespace
}  // namespace plumloft
