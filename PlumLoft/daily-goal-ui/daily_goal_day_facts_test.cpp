#include "PlumLoft/daily-goal-ui/daily_goal_day_facts.h"

#include <gtest/gtest.h>

#include "PlumLoft/daily-goal-ui/testing/daily_goal_ui_fixture.h"
#include "PlumLoft/screentime/daily_goal_day_summary.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft {
namespace {

using testing::CurrentLocale;
using testing::CurrentTimeZone;
using testing::localTime;

// Monday 15 December 2025, 10:00 in Berlin, in an English (United States) locale.
class DailyGoalDayFactsTest : public ::testing::Test {
protected:
    // A day of `usedSeconds` counted use, all of it in the morning unless the hours say otherwise.
    DailyGoalDaySummary day(qint64 usedSeconds, qint64 distractingSeconds = 0) const {
        DailyGoalDaySummary summary;
        summary.date = Calendar::current().startOfDay(loop_.now());
        summary.usedSeconds = usedSeconds;
        summary.distractingSeconds = distractingSeconds;
        return summary;
    }
    static std::vector<QString> texts(const std::vector<DailyGoalDayFacts::Fact>& facts) {
        std::vector<QString> list;
        for (const auto& fact : facts) {
            list.push_back(fact.text);
        }
        return list;
    }

    CurrentTimeZone zone_{"Europe/Berlin"};
    CurrentLocale locale_{QLocale(QLocale::English, QLocale::UnitedStates)};
    ManualRunLoop loop_{localTime(2025, 12, 15, 10, 0)};
};

constexpr char kLimitedNone[] = "Most of your screen time went to sites and apps you don\u2019t limit";

TEST_F(DailyGoalDayFactsTest, TheFullListInOrder) {
    DailyGoalDaySummary summary = day(5 * 3600, 3 * 3600);
    summary.crossedGoalAt = 21 * 3600 + 30 * 60;
    summary.hourlyUsed[21] = 120;
    summary.hourlyUsed[22] = 60;
    summary.hourlyUsed[23] = 30;
    summary.hourlyUsed[9] = 90;
    summary.longestStretch = std::make_pair(qint64{5370}, qint64{22 * 3600 + 15 * 60});
    summary.firstUse = 8 * 3600 + 5 * 60;
    summary.lastUse = 23 * 3600 + 40 * 60;

    const auto facts = DailyGoalDayFacts::facts(summary, false, 23);
    EXPECT_EQ(texts(facts), (std::vector<QString>{
                                "Went over your goal around 9:30 PM",
                                "Most of your screen time came between 9 PM and 11 PM",
                                "Longest stretch 1h 30m, ended 10:15 PM",
                                "Sites and apps you limit were 60% of your screen time",
                                "30m of screen time after your 11 PM bedtime",
                                "First 8:05 AM, last 11:40 PM",
                            }));
    std::vector<DSIcon> icons;
    for (const auto& fact : facts) {
        icons.push_back(fact.icon);
    }
    EXPECT_EQ(icons, (std::vector<DSIcon>{DSIcon::goal, DSIcon::clock, DSIcon::hourglass, DSIcon::chartPie, DSIcon::bed,
                                          DSIcon::sunHorizon}));

    // Today: no bedtime fact yet, and only the first use.
    EXPECT_EQ(texts(DailyGoalDayFacts::facts(summary, true, 23)).back(), "First 8:05 AM");
    EXPECT_EQ(texts(DailyGoalDayFacts::facts(summary, true, 23)).size(), 5u);
}

TEST_F(DailyGoalDayFactsTest, EachFactAtItsEdges) {
    struct Case {
        const char* name;
        std::function<void(DailyGoalDaySummary&)> edit;
        bool isToday;
        int bedtime;
        std::vector<QString> facts;
    };
    const QString limitedNone = QString::fromUtf8(kLimitedNone);
    const Case cases[] = {
        {"59 seconds of use say nothing", [](auto& s) { s.usedSeconds = 59; }, false, 23, {}},
        {"a minute gives the share at least", [](auto&) {}, false, 23, {limitedNone}},
        {"all of it limited",
         [](auto& s) { s.distractingSeconds = s.usedSeconds; },
         false,
         23,
         {"Sites and apps you limit were 100% of your screen time"}},
        {"4.9 % is not limited enough",
         [](auto& s) { s.usedSeconds = 1000, s.distractingSeconds = 49; },
         false,
         23,
         {limitedNone}},
        {"exactly 5 %",
         [](auto& s) { s.usedSeconds = 1000, s.distractingSeconds = 50; },
         false,
         23,
         {"Sites and apps you limit were 5% of your screen time"}},
        {"a half percent rounds away from zero",
         [](auto& s) { s.usedSeconds = 1000, s.distractingSeconds = 125; },
         false,
         23,
         {"Sites and apps you limit were 13% of your screen time"}},
        {"a stretch of 599 seconds",
         [](auto& s) { s.longestStretch = std::make_pair(qint64{599}, qint64{3600}); },
         false,
         23,
         {limitedNone}},
        {"a stretch of 600 seconds",
         [](auto& s) { s.longestStretch = std::make_pair(qint64{600}, qint64{9 * 3600}); },
         false,
         23,
         {"Longest stretch 10m, ended 9 AM", limitedNone}},
        {"five late minutes after an 11 PM bedtime",
         [](auto& s) { s.hourlyUsed[23] = 5; },
         false,
         23,
         {limitedNone, "5m of screen time after your 11 PM bedtime"}},
        {"four late minutes", [](auto& s) { s.hourlyUsed[23] = 4; }, false, 23, {limitedNone}},
        {"late minutes today", [](auto& s) { s.hourlyUsed[23] = 5; }, true, 23, {limitedNone}},
        {"a bedtime after midnight", [](auto& s) { s.hourlyUsed[23] = 20; }, false, 1, {limitedNone}},
        {"an evening bedtime counts every hour from it",
         [](auto& s) { s.hourlyUsed[18] = 3, s.hourlyUsed[20] = 3; },
         false,
         18,
         {limitedNone, "6m of screen time after your 6 PM bedtime"}},
        {"a first use without a last one", [](auto& s) { s.firstUse = 8 * 3600; }, false, 23, {limitedNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DailyGoalDaySummary summary = day(60);
        c.edit(summary);
        EXPECT_EQ(texts(DailyGoalDayFacts::facts(summary, c.isToday, c.bedtime)), c.facts);
    }
}

TEST_F(DailyGoalDayFactsTest, BusiestWindow) {
    using Window = DailyGoalDayFacts::BusiestWindow;
    struct Case {
        const char* name;
        std::map<int, qint64> minutes;
        std::optional<Window> window;
    };
    const Case cases[] = {
        {"two evening hours hold everything", {{21, 20}, {22, 20}}, Window{21, 23, 1.0}},
        {"29 minutes are too few", {{21, 15}, {22, 14}}, std::nullopt},
        {"a window ending at midnight", {{22, 20}, {23, 20}}, Window{22, 24, 1.0}},
        // Best two hours 40 %, best three hours 50 %.
        {"three hours when two are not enough",
         {{8, 20}, {9, 20}, {10, 10}, {14, 10}, {17, 10}, {20, 10}, {23, 20}},
         Window{8, 11, 0.5}},
        {"exactly 45 % qualifies", {{9, 45}, {15, 20}, {18, 20}, {21, 15}}, Window{8, 10, 0.45}},
        {"the earliest of equal windows", {{3, 30}, {12, 30}}, Window{2, 4, 0.5}},
        {"use spread evenly", {{0, 5}, {3, 5}, {6, 5}, {9, 5}, {12, 5}, {15, 5}, {18, 5}, {21, 5}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<qint64> hourly(24, 0);
        for (const auto& [hour, value] : c.minutes) {
            hourly[hour] = value;
        }
        EXPECT_EQ(DailyGoalDayFacts::busiestWindow(hourly), c.window);
    }
}

TEST_F(DailyGoalDayFactsTest, BusiestWindowSentenceByShare) {
    DailyGoalDaySummary summary = day(100 * 60);
    summary.hourlyUsed[9] = 30;
    summary.hourlyUsed[10] = 30;
    summary.hourlyUsed[16] = 40;
    EXPECT_EQ(texts(DailyGoalDayFacts::facts(summary, false, 23)).front(),
              "Most of your screen time came between 9 AM and 11 AM");
    summary.hourlyUsed[16] = 41;
    EXPECT_EQ(texts(DailyGoalDayFacts::facts(summary, false, 23)).front(),
              "About half of your screen time came between 9 AM and 11 AM");
}

TEST_F(DailyGoalDayFactsTest, DayTitlesAndLabels) {
    EXPECT_EQ(dailyGoalDayTitle(0), "Today, Dec 15");
    EXPECT_EQ(dailyGoalDayTitle(1), "Sunday, Dec 14");
    EXPECT_EQ(dailyGoalDayTitle(15), "Sunday, Nov 30");
    EXPECT_EQ(dailyGoalDayLabel(0), "Today");
    EXPECT_EQ(dailyGoalDayLabel(1), "Yesterday");
    EXPECT_EQ(dailyGoalDayLabel(3), "Friday");

    // Another locale keeps its own order and names; only the weekday of today is replaced.
    CurrentLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(dailyGoalDayTitle(0), "Today, 15. Dez.");
    EXPECT_EQ(dailyGoalDayTitle(2), "Samstag, 13. Dez.");
    EXPECT_EQ(dailyGoalDayLabel(2), "Samstag");
}

}  // namespace
}  // namespace plumloft
