#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/testing/daily_goal_model_fixture.h"

namespace plumloft {
namespace {

using namespace testing;

// Monday 20 May 2024, ten in the morning: days 1 to 7 ago are Sunday back to Monday.
class DailyGoalModelQueriesTest : public DailyGoalModelFixture {};

TEST_F(DailyGoalModelQueriesTest, UsedMinutesAndGoalsOfADay) {
    storeUse(1, 600);
    storeUse(2, 89);
    storeLedger({verdict(1, 99, 180), verdict(0, 5, 60)});
    DailyGoalModel& m = makeModel();
    settings().setGoalMinutes(300);
    useToday(150);
    EXPECT_EQ(m.usedMinutes(0), 3) << "150 s of today";
    EXPECT_EQ(m.usedMinutes(1), 99) << "the sealed verdict, not the log's 10 minutes";
    EXPECT_EQ(m.usedMinutes(2), 1) << "89 s from the log";
    EXPECT_EQ(m.usedMinutes(3), std::nullopt);
    EXPECT_EQ(m.goalMinutes(1), 180);
    EXPECT_EQ(m.goalMinutes(0), 300) << "today always has the current goal";
    EXPECT_EQ(m.goalMinutes(2), 300);
    EXPECT_EQ(m.summary(1)->usedSeconds, 600);
}

TEST_F(DailyGoalModelQueriesTest, PatternDaysFromVerdictsAndLogs) {
    link_.setGroups({makeGroup({"app.games"}, {})});
    storeUse(2, 89, "app:app.games", 21 * 3600);
    std::vector<qint64> hourly(24, 0);
    hourly[21] = 40;
    storeLedger({verdict(20, 40, 120, false, hourly), verdict(1, 7, 240)});
    storeUse(1, 3600, "app:app.games", 9 * 3600);
    DailyGoalModel& m = makeModel();

    const auto days = m.patternDays(false);
    ASSERT_EQ(days.size(), 3u) << "days without verdict or log are missing, not padded";
    EXPECT_EQ(days[0].daysAgo, 1);
    EXPECT_EQ(days[0].sealedMinutes, 7);
    EXPECT_EQ(days[0].hourlyMinutes->at(9), 0) << "the verdict's hours, not the log's";
    EXPECT_EQ(days[0].weekday, 1);
    EXPECT_TRUE(days[0].isWeekend);
    EXPECT_EQ(days[1].daysAgo, 2);
    EXPECT_EQ(days[1].sealedMinutes, 1);
    EXPECT_EQ(days[1].goalMinutes, std::nullopt);
    EXPECT_EQ(days[1].hourlyMinutes->at(21), 1);
    EXPECT_EQ(days[1].weekday, 7);
    EXPECT_TRUE(days[1].isWeekend);
    EXPECT_EQ(days[2].daysAgo, 20);
    EXPECT_EQ(days[2].goalMinutes, 120);
    EXPECT_EQ(days[2].hourlyMinutes->at(21), 40);

    const auto distracting = m.patternDays(true);
    ASSERT_EQ(distracting.size(), 3u);
    EXPECT_EQ(distracting[0].hourlyMinutes->at(9), 60) << "the log's distracting hours beside the verdict";
    EXPECT_FALSE(distracting[2].hourlyMinutes.has_value()) << "no log 20 days back";
}

TEST_F(DailyGoalModelQueriesTest, WeekItemsAverageOverDaysWithUse) {
    DailyGoalModel& m = makeModel();
    settings().setProductiveApps({"app.work"});
    m.reclassify();
    auto storeDay = [&](int daysAgo, std::initializer_list<std::pair<const char*, qint64>> items) {
        ScreenTimeDayLog log = ScreenTimeDayLog::empty(day(daysAgo));
        qint64 at = 0;
        for (auto [key, seconds] : items) {
            log.appendRun(key, at, at + seconds, input_class::notMeasured, std::nullopt);
            at += seconds + 10;
        }
        ScreenTimeStore::writeDayLog(log);
    };
    storeDay(1, {{"app:a", 600},
                 {"site:s", 600},
                 {"app:app.work", 9000},
                 {"app:c", 100},
                 {"app:d", 120},
                 {"app:e", 300},
                 {"app:f", 400},
                 {"app:g", 500},
                 {"app:h", 700}});
    storeDay(3, {{"app:a", 600}, {"site:s", 600}, {"app:c", 18}, {"app:d", 120}});
    storeDay(4, {{"app:app.work", 5000}});  // only productive: not a day of use
    m.dayEnded(day(1));

    const auto week = m.weekItems(5);
    EXPECT_EQ(week.countedDays, 2);
    std::vector<QString> keys;
    for (const auto& item : week.items) {
        keys.push_back(item.id());
    }
    // a and s tie at 600 s a day: the application first; c has 59 s a day, one too few.
    EXPECT_EQ(keys, (std::vector<QString>{"app:a", "site:s", "app:h", "app:g", "app:f"}));
    EXPECT_EQ(week.items[2].secondsPerDay, 350);
    EXPECT_EQ(m.weekItems(10).items.size(), 7u) << "d averages 120 s and stays; c at 59 s does not";

    TemporaryHome empty;
    EXPECT_EQ(makeModel().weekItems(5).countedDays, 0);
}

TEST_F(DailyGoalModelQueriesTest, TopItemOfAnAreaNeedsHalfOfItsTime) {
    // Sunday night (yesterday) and this morning: the in-bed hours 23:00 to 05:00.
    ScreenTimeDayLog sunday = ScreenTimeDayLog::empty(day(1));
    sunday.appendRun("app:reader", 23 * 3600, 23 * 3600 + 1200, input_class::notMeasured, std::nullopt);
    ScreenTimeStore::writeDayLog(sunday);
    DailyGoalModel& m = makeModel();
    storeUse(0, 1200, "site:video.test", 3600);
    recorder_->reloadToday();
    m.refreshToday();
    EXPECT_EQ(m.topItem(DailyGoalHurtArea::inBed), ScreenTimeItem::app("reader"))
        << "exactly half of the night, and the key that sorts first wins the tie";

    storeUse(0, 1300, "site:video.test", 3600);
    recorder_->reloadToday();
    m.refreshToday();
    EXPECT_EQ(m.topItem(DailyGoalHurtArea::inBed), ScreenTimeItem::site("video.test")) << "this morning is part of last night";
    EXPECT_EQ(m.topItem(DailyGoalHurtArea::littleMoments), std::nullopt);

    // Work: Friday three days back, distracting time only.
    link_.setGroups({makeGroup({"app.games"}, {})});
    m.reclassify();
    ScreenTimeDayLog friday = ScreenTimeDayLog::empty(day(3));
    friday.appendRun("app:app.games", 10 * 3600, 10 * 3600 + 600, input_class::notMeasured, std::nullopt);
    friday.appendRun("app:editor", 11 * 3600, 11 * 3600 + 6000, input_class::notMeasured, std::nullopt);
    friday.appendRun("app:app.games", 19 * 3600, 19 * 3600 + 600, input_class::notMeasured, std::nullopt);
    ScreenTimeStore::writeDayLog(friday);
    m.dayEnded(day(1));
    EXPECT_EQ(m.topItem(DailyGoalHurtArea::duringWork), ScreenTimeItem::app("app.games"));
    EXPECT_EQ(m.topItem(DailyGoalHurtArea::evenings), ScreenTimeItem::app("app.games"));
    settings().setWorkEnabled(false);
    EXPECT_EQ(m.topItem(DailyGoalHurtArea::duringWork), std::nullopt) << "no work hours are tracked";
}

TEST_F(DailyGoalModelQueriesTest, WorkHoursAreJudgedOnDistractingTimeOnly) {
    link_.setGroups({makeGroup({"app.games"}, {})});
    // Monday to Friday of last week: two hours of editor and 10 minutes of games each morning.
    for (int daysAgo = 3; daysAgo <= 7; ++daysAgo) {
        ScreenTimeDayLog log = ScreenTimeDayLog::empty(day(daysAgo));
        log.appendRun("app:editor", 9 * 3600, 11 * 3600, input_class::notMeasured, std::nullopt);
        log.appendRun("app:app.games", 11 * 3600, 11 * 3600 + 600, input_class::notMeasured, std::nullopt);
        ScreenTimeStore::writeDayLog(log);
    }
    DailyGoalModel& m = makeModel();
    const auto signals = m.hurtSignals();
    const auto work =
        std::find_if(signals.begin(), signals.end(), [](const auto& s) { return s.area == DailyGoalHurtArea::duringWork; });
    ASSERT_NE(work, signals.end());
    EXPECT_EQ(work->averageMinutes, 10) << "not the 130 minutes of all use";
    EXPECT_EQ(work->level, DailyGoalHurtLevel::clear);

    settings().setWorkEnabled(false);
    for (const auto& signal : m.hurtSignals()) {
        EXPECT_NE(signal.area, DailyGoalHurtArea::duringWork) << "an area that is off is not shown";
    }
}

TEST_F(DailyGoalModelQueriesTest, LearningDaysCountFromTheFirstLog) {
    EXPECT_EQ(makeModel().learningDays(), 0);
    storeUse(3, 60);
    EXPECT_EQ(makeModel().learningDays(), 3);
    storeUse(9, 60);
    EXPECT_EQ(makeModel().learningDays(), 6);
}

}  // namespace
}  // namespace plumloft
