#include "PlumLoft/daily-goal-ui/daily_goal_insights.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/daily_goal_hurt_signals.h"
#include "shared-core/daily_goal_pattern_miner.h"

namespace plumloft {
namespace {

using Chip = DailyGoalChipContent;
using Style = DailyGoalChipStyle;
using Level = DailyGoalHurtLevel;
using Area = DailyGoalHurtArea;

TEST(DailyGoalInsightsTest, VerdictAndMostUsedCaptions) {
    struct Case {
        qint64 used;
        qint64 goal;
        const char* text;
    };
    for (const Case& c : {Case{240, 240, "Right on goal"}, Case{200, 240, "40m under goal"}, Case{0, 240, "4h under goal"},
                          Case{300, 240, "+1h over goal"}, Case{385, 240, "+2h 25m over goal"}}) {
        EXPECT_EQ(dailyGoalVerdictText(c.used, c.goal), c.text) << c.used << " of " << c.goal;
    }
    EXPECT_EQ(mostUsedDaysText(7), "A day, last 7 days");
    EXPECT_EQ(mostUsedDaysText(1), "1 day so far");
    EXPECT_EQ(mostUsedDaysText(3), "A day, over 3 days");
    EXPECT_EQ(mostUsedDaysText(0), "A day, over 0 days");
}

TEST(DailyGoalInsightsTest, TrendChip) {
    EXPECT_EQ(trendChip(DailyGoalTrend::changed(-25)), (Chip{"25m", Style::accent, DSIcon::arrowDownRight}));
    EXPECT_EQ(trendChip(DailyGoalTrend::changed(70)), (Chip{"1h 10m", Style::warning, DSIcon::arrowUpRight}));
    EXPECT_EQ(trendChip(DailyGoalTrend::changed(0)), (Chip{"0m", Style::warning, DSIcon::arrowUpRight}));
    EXPECT_EQ(trendChip(DailyGoalTrend::steady()), (Chip{"Same", Style::accent, std::nullopt}));
    EXPECT_EQ(trendChip(DailyGoalTrend::notEnoughHistory()), std::nullopt);
}

// A sealed past day with `eveningMinutes` at 20:00.
DailyGoalPatternDay patternDay(int daysAgo, bool weekend, int sealed, int goal, int eveningMinutes = 0) {
    std::vector<int> hourly(24, 0);
    hourly[20] = eveningMinutes;
    return DailyGoalPatternDay(daysAgo, weekend, weekend ? 1 : 3, sealed, goal, hourly);
}

// Four weeks, each 20 minutes a day lighter than the one before it.
std::vector<DailyGoalPatternDay> fallingMonth() {
    std::vector<DailyGoalPatternDay> days;
    for (int daysAgo = 1; daysAgo <= 28; ++daysAgo) {
        days.push_back(patternDay(daysAgo, false, 200 + 20 * ((daysAgo - 1) / 7), 240));
    }
    return days;
}

// Heavy weekend evenings over the goal against light weekdays: both a risky evening and heavier weekends.
std::vector<DailyGoalPatternDay> heavyWeekends() {
    return {patternDay(1, true, 400, 240, 150), patternDay(2, true, 380, 240, 150), patternDay(3, false, 100, 240),
            patternDay(4, false, 100, 240),     patternDay(5, false, 100, 240),     patternDay(6, false, 100, 240)};
}

TEST(DailyGoalInsightsTest, AverageInsight) {
    const std::vector<DailyGoalPatternDay> none;
    std::vector<DailyGoalPatternDay> rising = fallingMonth();
    for (auto& day : rising) {
        day.sealedMinutes = 400 - *day.sealedMinutes;
    }
    // Weekdays 50 minutes heavier than weekends, without a day part that stands out.
    const std::vector<DailyGoalPatternDay> lightWeekends = {patternDay(1, false, 300, 240), patternDay(2, false, 300, 240),
                                                            patternDay(3, false, 300, 240), patternDay(4, false, 300, 240),
                                                            patternDay(5, true, 250, 260),  patternDay(6, true, 250, 260)};
    struct Case {
        const char* name;
        qint64 average;
        std::vector<DailyGoalPatternDay> days;
        const char* text;
    };
    const Case cases[] = {
        {"22 over is level", 262, none, "That\u2019s about level with your goal."},
        {"23 over", 263, none, "That\u2019s about 30 minutes over your goal."},
        {"22 under is level", 218, none, "That\u2019s about level with your goal."},
        {"100 under", 140, none, "That\u2019s about 1 hour 30 minutes under your goal."},
        {"a falling run", 240, fallingMonth(),
         "That\u2019s about level with your goal. Your daily average has come down three weeks in a row."},
        {"a rising run", 240, rising,
         "That\u2019s about level with your goal. Your daily average has gone up three weeks in a row."},
        {"a risky evening", 230, heavyWeekends(),
         "That\u2019s about level with your goal. It\u2019s most at risk in the evening."},
        // 30 under the goal is too far under to warn about a part of the day.
        {"too far under for the day part", 210, heavyWeekends(),
         "That\u2019s about 30 minutes under your goal. Weekends run about 5 hours heavier than your weekdays."},
        {"heavier weekdays", 180, lightWeekends,
         "That\u2019s about 1 hour under your goal. Weekdays run about 45 minutes heavier than your weekends."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(averageInsightText(c.average, c.days, 240), QString::fromUtf8(c.text));
    }
}

DailyGoalHurtSignal signal(Area area, Level level) {
    DailyGoalHurtSignal s;
    s.area = area;
    s.level = level;
    s.measuredDays = 7;
    s.affectedDays = 3;
    s.averageMinutes = 50;
    s.shareOfDay = 0.5;
    return s;
}

TEST(DailyGoalInsightsTest, AreaSentences) {
    struct Case {
        DailyGoalHurtSignal signal;
        std::optional<QString> top;
        const char* title;
        const char* sentence;
    };
    auto volunteered = [](DailyGoalHurtSignal s) {
        s.isVolunteered = true;
        return s;
    };
    auto share = [](DailyGoalHurtSignal s, double value) {
        s.shareOfDay = value;
        return s;
    };
    const QString signal_ = QStringLiteral("Signal");
    const Case cases[] = {
        {signal(Area::inBed, Level::notable), signal_, "After bedtime",
         "3 of 7 nights ran late, about 45 minutes each, mostly Signal."},
        {signal(Area::inBed, Level::heavy), std::nullopt, "After bedtime", "3 of 7 nights ran late, about 45 minutes each."},
        {signal(Area::inBed, Level::light), signal_, "After bedtime",
         "One late night, about 45 minutes, mostly Signal. The rest stayed quiet."},
        {signal(Area::inBed, Level::clear), std::nullopt, "After bedtime", "No night ran late."},
        {signal(Area::inBed, Level::off), std::nullopt, "After bedtime", "3 of 7 nights ran late, about 45 minutes each."},
        {signal(Area::duringWork, Level::clear), std::nullopt, "Work or study",
         "Work hours stayed almost free of distracting sites and apps."},
        {signal(Area::duringWork, Level::light), QStringLiteral("reddit.com"), "Work or study",
         "About 45 minutes of a typical workday goes to distracting sites and apps, mostly reddit.com."},
        {signal(Area::evenings, Level::heavy), std::nullopt, "Evenings",
         "About 45 minutes of a typical evening, and about half of your screen time."},
        {share(signal(Area::evenings, Level::heavy), 0.6), std::nullopt, "Evenings",
         "About 45 minutes of a typical evening, and well over half of your screen time."},
        {share(signal(Area::evenings, Level::heavy), 0.42), std::nullopt, "Evenings",
         "About 45 minutes of a typical evening, and about half of your screen time."},
        {share(signal(Area::evenings, Level::heavy), 0.4199), signal_, "Evenings",
         "About 45 minutes of a typical evening, and about a third of your screen time, mostly Signal."},
        {share(signal(Area::evenings, Level::heavy), std::nan("")), std::nullopt, "Evenings",
         "About 45 minutes of a typical evening, and about a third of your screen time."},
        {volunteered(signal(Area::evenings, Level::heavy)), std::nullopt, "Evenings",
         "You\u2019re on your computer for about 45 minutes of a typical evening."},
        {signal(Area::evenings, Level::clear), std::nullopt, "Evenings", "Evenings stayed quiet."},
        {signal(Area::littleMoments, Level::heavy), std::nullopt, "Little moments",
         "Quick checks from morning to night, about 45 minutes a day in all."},
        {signal(Area::littleMoments, Level::light), std::nullopt, "Little moments",
         "The odd quick check, but most of your time comes in longer sittings."},
        {signal(Area::littleMoments, Level::clear), std::nullopt, "Little moments",
         "Your time comes in longer sittings, not scattered checks."},
        {signal(Area::littleMoments, Level::notable), std::nullopt, "Little moments",
         "Quick checks through the day add up to about 45 minutes."},
        {signal(Area::duringWork, Level::unmeasured), signal_, "Work or study", "Fills in after a few more days."},
        {signal(Area::littleMoments, Level::unmeasured), std::nullopt, "Little moments", "Fills in after a few more days."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(hurtInsightText(c.signal, c.top),
                  (DailyGoalHurtInsight{QString::fromUtf8(c.title), QString::fromUtf8(c.sentence)}));
    }
}

TEST(DailyGoalInsightsTest, LevelChips) {
    auto withDelta = [](DailyGoalHurtSignal s, std::optional<int> delta, bool volunteered = false) {
        s.weekOverWeekDeltaMinutes = delta;
        s.isVolunteered = volunteered;
        return s;
    };
    struct Case {
        DailyGoalHurtSignal signal;
        Chip chip;
    };
    const Case cases[] = {
        {signal(Area::inBed, Level::off), {"Not tracked", Style::muted, std::nullopt}},
        {signal(Area::inBed, Level::unmeasured), {"Measuring", Style::muted, std::nullopt}},
        {signal(Area::inBed, Level::clear), {"Clear", Style::accent, std::nullopt}},
        {signal(Area::inBed, Level::light), {"A bit", Style::accent, std::nullopt}},
        {signal(Area::inBed, Level::notable), {"Some", Style::accent, std::nullopt}},
        {signal(Area::inBed, Level::heavy), {"A lot", Style::warning, std::nullopt}},
        {withDelta(signal(Area::inBed, Level::heavy), std::nullopt, true), {"Some", Style::accent, std::nullopt}},
        {withDelta(signal(Area::evenings, Level::light), 0), {"A bit", Style::accent, DSIcon::arrowUpRight}},
        {withDelta(signal(Area::evenings, Level::heavy), -20), {"A lot", Style::warning, DSIcon::arrowDownRight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip.text.toStdString());
        EXPECT_EQ(hurtLevelChip(c.signal), c.chip);
    }
    EXPECT_EQ(learningChip(), (Chip{"Learning", Style::muted, std::nullopt}));
}

}  // namespace
}  // namespace plumloft
