#include "shared-core/daily_goal_pattern_miner.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

using namespace DailyGoalPatternMiner;

// Days `from`...`from + minutes.size() - 1` ago, sealed with the given minutes.
void addSealed(std::vector<DailyGoalPatternDay>& days, int from, std::vector<int> minutes) {
    for (size_t i = 0; i < minutes.size(); ++i) {
        days.emplace_back(from + static_cast<int>(i), false, 2, minutes[i], std::nullopt, std::nullopt);
    }
}

// Four sealed days in each of the given weeks (newest first) averaging exactly the given minutes.
std::vector<DailyGoalPatternDay> weeksAveraging(std::vector<double> averages) {
    std::vector<DailyGoalPatternDay> days;
    for (size_t week = 0; week < averages.size(); ++week) {
        // Two days half an hour either side keep halves exact: 94.5 is 94 and 95 twice.
        const int low = static_cast<int>(averages[week]);
        const int high = averages[week] == low ? low : low + 1;
        addSealed(days, 7 * static_cast<int>(week) + 1, {low, high, low, high});
    }
    return days;
}

std::vector<int> hourlyMinutes(std::initializer_list<std::pair<int, int>> minutesAtHours) {
    std::vector<int> values(24, 0);
    for (auto [hour, minutes] : minutesAtHours) {
        values[hour] = minutes;
    }
    return values;
}

TEST(DailyGoalPatternMinerTest, TrendComparesTheLastTwoWeeks) {
    const struct {
        const char* name;
        std::vector<DailyGoalPatternDay> days;
        DailyGoalTrend expected;
    } cases[] = {
        {"delta 4 is steady", weeksAveraging({100, 96}), DailyGoalTrend::steady()},
        {"5.5 rounds away from zero", weeksAveraging({100, 94.5}), DailyGoalTrend::changed(6)},
        {"-5.5 too", weeksAveraging({94.5, 100}), DailyGoalTrend::changed(-6)},
        {"exactly 5 is a change", weeksAveraging({105, 100}), DailyGoalTrend::changed(5)},
        {"one week only", weeksAveraging({100}), DailyGoalTrend::notEnoughHistory()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trend(c.days), c.expected) << c.name;
    }

    std::vector<DailyGoalPatternDay> threeLastWeek;
    addSealed(threeLastWeek, 1, {100, 100, 100});
    addSealed(threeLastWeek, 8, {50, 50, 50, 50});
    // Unsealed days never count, whatever they hold.
    threeLastWeek.emplace_back(4, false, 2, std::nullopt, std::nullopt, hourlyMinutes({{9, 60}}));
    EXPECT_EQ(trend(threeLastWeek), DailyGoalTrend::notEnoughHistory());
}

TEST(DailyGoalPatternMinerTest, TrendRunNeedsFourWeeksMovingTogether) {
    const struct {
        std::vector<double> averages;
        std::optional<DailyGoalTrendRun> expected;
    } cases[] = {
        {{60, 70, 80, 95}, DailyGoalTrendRun::down},
        {{95, 80, 70, 60}, DailyGoalTrendRun::up},
        {{60, 70, 80, 85}, std::nullopt},             // only 25 in all
        {{60, 62, 80, 95}, std::nullopt},             // a first step of 2
        {{60, 65, 70, 90}, DailyGoalTrendRun::down},  // steps of exactly 5, 30 in all
        {{60, 70, 80}, std::nullopt},                 // three weeks
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trendRun(weeksAveraging(c.averages)), c.expected) << c.averages.front();
    }
}

TEST(DailyGoalPatternMinerTest, RiskiestDayPartComparesOverDaysWithTheOthers) {
    // Two over days and two others; the over days have `extra` more minutes at 19:00 and 20:00.
    auto fortnight = [](int extra, int goal = 100) {
        std::vector<DailyGoalPatternDay> days;
        days.emplace_back(1, false, 2, 150, goal, hourlyMinutes({{9, 30}, {19, 30 + extra}, {20, 30 + extra}}));
        days.emplace_back(3, false, 4, 150, goal, hourlyMinutes({{9, 30}, {19, 30 + extra}, {20, 30 + extra}}));
        days.emplace_back(2, false, 3, 90, goal, hourlyMinutes({{9, 30}, {19, 30}, {20, 30}}));
        // Exactly at the goal is not over.
        days.emplace_back(9, false, 3, 100, goal, hourlyMinutes({{9, 30}, {19, 30}, {20, 30}}));
        return days;
    };
    EXPECT_EQ(riskiestDayPart(fortnight(20)), std::nullopt) << "40 minutes in all is below 45";
    EXPECT_EQ(riskiestDayPart(fortnight(25)), DailyGoalDayPart::evening);

    std::vector<DailyGoalPatternDay> overOnlyLongAgo = fortnight(25);
    for (auto& day : overOnlyLongAgo) {
        day.daysAgo += 7;
    }
    EXPECT_EQ(riskiestDayPart(overOnlyLongAgo), std::nullopt) << "no over day in the last week";

    std::vector<DailyGoalPatternDay> oneOther = fortnight(25);
    oneOther.pop_back();
    EXPECT_EQ(riskiestDayPart(oneOther), std::nullopt) << "fewer than two days in a group";

    // Equal totals in two parts: the earlier part wins.
    std::vector<DailyGoalPatternDay> tie;
    for (int daysAgo : {1, 2}) {
        tie.emplace_back(daysAgo, false, 2, 200, 100, hourlyMinutes({{8, 25}, {13, 25}}));
    }
    for (int daysAgo : {3, 4}) {
        tie.emplace_back(daysAgo, false, 2, 50, 100, hourlyMinutes({}));
    }
    EXPECT_EQ(riskiestDayPart(tie), DailyGoalDayPart::morning);

    const struct {
        int hour;
        DailyGoalDayPart part;
    } hours[] = {{4, DailyGoalDayPart::lateNight},  {5, DailyGoalDayPart::morning},    {11, DailyGoalDayPart::morning},
                 {12, DailyGoalDayPart::afternoon}, {16, DailyGoalDayPart::afternoon}, {17, DailyGoalDayPart::evening},
                 {21, DailyGoalDayPart::evening},   {22, DailyGoalDayPart::lateNight}, {30, DailyGoalDayPart::lateNight}};
    for (const auto& h : hours) {
        EXPECT_EQ(dayPartOfHour(h.hour), h.part) << h.hour;
    }
}

TEST(DailyGoalPatternMinerTest, WeekendExtraMinutes) {
    auto days = [](int weekend, int weekday, int weekendDays = 2) {
        std::vector<DailyGoalPatternDay> result;
        for (int i = 0; i < weekendDays; ++i) {
            result.emplace_back(1 + i, true, 1, weekend, std::nullopt, std::nullopt);
        }
        for (int i = 0; i < 4; ++i) {
            result.emplace_back(3 + i, false, 3, weekday, std::nullopt, std::nullopt);
        }
        // Outside the two weeks: ignored.
        result.emplace_back(15, true, 7, 1000, std::nullopt, std::nullopt);
        return result;
    };
    EXPECT_EQ(weekendExtraMinutes(days(150, 100)), 50);
    EXPECT_EQ(weekendExtraMinutes(days(60, 120)), -60);
    EXPECT_EQ(weekendExtraMinutes(days(130, 100)), std::nullopt);
    EXPECT_EQ(weekendExtraMinutes(days(200, 100, 1)), std::nullopt) << "one weekend day";
}

TEST(DailyGoalPatternMinerTest, EveningRiskStartHourIsTheMedianPeak) {
    auto peakAt = [](int daysAgo, int hour) {
        return DailyGoalPatternDay(daysAgo, false, 2, std::nullopt, std::nullopt,
                                   hourlyMinutes({{9, 40}, {hour, 30}, {hour + 1, 30}}));
    };
    auto noPeak = [](int daysAgo) {
        return DailyGoalPatternDay(daysAgo, false, 2, std::nullopt, std::nullopt, hourlyMinutes({{9, 60}, {10, 60}}));
    };
    std::vector<DailyGoalPatternDay> six{peakAt(1, 20), peakAt(2, 20), peakAt(3, 21), peakAt(4, 19), noPeak(5), noPeak(6)};
    EXPECT_EQ(eveningRiskStartHour(six), 20);

    std::vector<DailyGoalPatternDay> mostlyCalm = six;
    mostlyCalm.push_back(noPeak(7));
    mostlyCalm.push_back(noPeak(8));
    mostlyCalm.push_back(noPeak(9));
    EXPECT_EQ(eveningRiskStartHour(mostlyCalm), std::nullopt) << "4 peaks among 9 counted days";

    // A day of 50 minutes is not counted at all; a day whose evening is empty is counted without a peak.
    std::vector<DailyGoalPatternDay> small{peakAt(1, 18), peakAt(2, 18), peakAt(3, 22), peakAt(4, 22)};
    small.emplace_back(5, false, 2, std::nullopt, std::nullopt, hourlyMinutes({{20, 25}, {21, 25}}));
    EXPECT_EQ(eveningRiskStartHour(small), std::nullopt) << "only four days counted";
    small.push_back(noPeak(6));
    EXPECT_EQ(eveningRiskStartHour(small), 22) << "upper middle of 18, 18, 22, 22";

    // A window must be 45 minutes and 30 % of the day.
    std::vector<DailyGoalPatternDay> thin;
    for (int daysAgo = 1; daysAgo <= 5; ++daysAgo) {
        thin.emplace_back(daysAgo, false, 2, std::nullopt, std::nullopt,
                          hourlyMinutes({{9, 120}, {10, 120}, {20, 25}, {21, 25}}));
    }
    EXPECT_EQ(eveningRiskStartHour(thin), std::nullopt);
}

TEST(DailyGoalPatternMinerTest, PatternDayKeepsOnlyWholeDaysAndRealWeekdays) {
    const DailyGoalPatternDay shortDay(1, false, 9, 30, std::nullopt, std::vector<int>(23, 1));
    EXPECT_FALSE(shortDay.hourlyMinutes.has_value());
    EXPECT_EQ(shortDay.weekday, 0);
    const DailyGoalPatternDay wholeDay(1, true, 7, 30, 60, std::vector<int>(24, 1));
    EXPECT_TRUE(wholeDay.hourlyMinutes.has_value());
    EXPECT_EQ(wholeDay.weekday, 7);

    // A day without hourly minutes takes no part in the hourly rules.
    std::vector<DailyGoalPatternDay> days;
    for (int daysAgo = 1; daysAgo <= 6; ++daysAgo) {
        days.emplace_back(daysAgo, false, 2, 100, std::nullopt, std::vector<int>(23, 10));
    }
    EXPECT_EQ(eveningRiskStartHour(days), std::nullopt);
}

}  // namespace
}  // namespace plumloft
