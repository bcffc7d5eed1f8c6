#include "shared-core/replace_prompt_rule.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <limits>

#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

namespace RPR = ReplacePromptRule;
using RPR::MarkedDays;

const Calendar kBerlinCalendar(QTimeZone("Europe/Berlin"));

RPR::Input allowing() {
    RPR::Input input;
    input.enabled = input.atKivo = input.windowOpen = true;
    input.promptsToday = 1;
    input.maxPromptsPerDay = 3;
    return input;
}

TEST(ReplacePromptRuleTest, ShouldPrompt) {
    struct Case {
        const char* name;
        std::function<void(RPR::Input&)> change;
        bool expected;
    };
    const Case cases[] = {
        {"everything allows", [](RPR::Input&) {}, true},
        {"cap reached", [](RPR::Input& i) { i.promptsToday = i.maxPromptsPerDay = 2; }, false},
        {"cap of zero",
         [](RPR::Input& i) {
             i.promptsToday = 0;
             i.maxPromptsPerDay = 0;
         },
         false},
        {"done today", [](RPR::Input& i) { i.doneToday = true; }, false},
        {"prompt pending", [](RPR::Input& i) { i.promptPending = true; }, false},
        {"away from the Kivo", [](RPR::Input& i) { i.atKivo = false; }, false},
        {"window closed", [](RPR::Input& i) { i.windowOpen = false; }, false},
        {"prompt 2699.9 s ago", [](RPR::Input& i) { i.secondsSinceLastPrompt = 2699.9; }, false},
        {"prompt 2700 s ago", [](RPR::Input& i) { i.secondsSinceLastPrompt = 2700.0; }, true},
        {"answer 899.9 s ago", [](RPR::Input& i) { i.secondsSinceLastAnswer = 899.9; }, false},
        {"answer 900 s ago", [](RPR::Input& i) { i.secondsSinceLastAnswer = 900.0; }, true},
    };
    for (const Case& c : cases) {
        RPR::Input input = allowing();
        c.change(input);
        EXPECT_EQ(RPR::shouldPrompt(input), c.expected) << c.name;
    }
    EXPECT_TRUE(RPR::answerCooldownElapsed(std::nullopt));
    EXPECT_EQ(RPR::FallbackNotification::category, "REPLACE_PROMPT");
    EXPECT_EQ(RPR::FallbackNotification::doneAction, "REPLACE_DONE");
    EXPECT_EQ(RPR::FallbackNotification::skipAction, "REPLACE_SKIP");
}

TEST(ReplacePromptRuleTest, WindowsAreReadInTheCalendar) {
    // 2024-03-18 is a Monday.
    const auto at = [](int day, int hour, int minute) { return *kBerlinCalendar.date(2024, 3, day, hour, minute, 0); };
    const std::vector<ScheduleInterval> mondayNight = {testing::testWindow(1320, 360, DayFlags::monday)};
    EXPECT_TRUE(RPR::isWindowOpen(mondayNight, at(18, 23, 0), kBerlinCalendar));
    EXPECT_TRUE(RPR::isWindowOpen(mondayNight, at(19, 5, 0), kBerlinCalendar));   // Tuesday morning belongs to Monday
    EXPECT_FALSE(RPR::isWindowOpen(mondayNight, at(18, 5, 0), kBerlinCalendar));  // Monday morning belongs to Sunday
    EXPECT_TRUE(RPR::isWindowOpen({testing::testWindow(1320, 360, DayFlags{DayFlags::monday, DayFlags::sunday})}, at(18, 5, 0),
                                  kBerlinCalendar));

    const std::vector<ScheduleInterval> office = {testing::testWindow(540, 1020, DayFlags::everyDay)};
    EXPECT_TRUE(RPR::isWindowOpen(office, at(18, 9, 0), kBerlinCalendar));
    EXPECT_FALSE(RPR::isWindowOpen(office, at(18, 17, 0), kBerlinCalendar));

    // The first window that contains the moment decides; an all-day window is no prompt window.
    const auto allDay = testing::testWindow(0, 1440, DayFlags::everyDay);
    EXPECT_FALSE(RPR::isWindowOpen({allDay, office.front()}, at(18, 10, 0), kBerlinCalendar));
    EXPECT_TRUE(RPR::isWindowOpen({office.front(), allDay}, at(18, 10, 0), kBerlinCalendar));
    const auto almost = testing::testWindow(0, 1439, DayFlags::everyDay);
    EXPECT_TRUE(
        RPR::isWindowOpen({almost, testing::testWindow(1380, 1440, DayFlags::everyDay)}, at(18, 23, 59), kBerlinCalendar));
    EXPECT_FALSE(RPR::isWindowOpen({testing::testWindow(600, 600, DayFlags::everyDay)}, at(18, 10, 0), kBerlinCalendar));
    EXPECT_FALSE(RPR::isWindowOpen({}, at(18, 10, 0), kBerlinCalendar));
}

TEST(ReplacePromptRuleTest, DayIndexCountsCalendarDays) {
    EXPECT_EQ(RPR::dayIndex(*Calendar(QTimeZone::utc()).date(2001, 1, 1, 0, 0, 0), Calendar(QTimeZone::utc())), 0);
    const Date evening = *kBerlinCalendar.date(2024, 3, 30, 23, 0, 0);
    const Date nextMorning = *kBerlinCalendar.date(2024, 3, 31, 8, 0, 0);  // across the change of clocks
    EXPECT_EQ(RPR::dayIndex(nextMorning, kBerlinCalendar) - RPR::dayIndex(evening, kBerlinCalendar), 1);
}

TEST(ReplacePromptRuleTest, MarkedDayHistory) {
    MarkedDays history;
    history = RPR::recordDay(8000, history);
    EXPECT_EQ(history, (MarkedDays{1, 8000}));
    history = RPR::recordDay(8002, history);
    EXPECT_EQ(history, (MarkedDays{5, 8002}));
    history = RPR::recordDay(8001, history);
    EXPECT_EQ(history, (MarkedDays{7, 8002}));
    EXPECT_EQ(RPR::recordDay(8002 - 56, history), history);  // too old to record
    EXPECT_EQ(RPR::recordDay(8060, history), (MarkedDays{1, 8060}));
    // Shifting keeps only the 56-day window.
    EXPECT_EQ(RPR::recordDay(8003, MarkedDays{RPR::lowBitsMask(56), 8002}).bits, RPR::lowBitsMask(56));

    const MarkedDays twoDays{5, 100};
    EXPECT_EQ(RPR::removeDay(100, twoDays), (MarkedDays{1, 98}));
    EXPECT_EQ(RPR::removeDay(98, MarkedDays{1, 98}), (MarkedDays{0, 0}));
    EXPECT_EQ(RPR::removeDay(99, twoDays), twoDays);
    EXPECT_EQ(RPR::removeDay(40, twoDays), twoDays);
    EXPECT_TRUE(RPR::containsDay(98, twoDays));
    EXPECT_FALSE(RPR::containsDay(99, twoDays));
    EXPECT_FALSE(RPR::containsDay(101, twoDays));

    EXPECT_EQ(RPR::dayMask(97, 5, twoDays), quint64{0b01010});
    EXPECT_EQ(RPR::dayMask(97, 0, twoDays), quint64{0});
    EXPECT_EQ(RPR::dayMask(98, 200, twoDays), quint64{0b101});

    const MarkedDays three{7, 100};
    EXPECT_EQ(RPR::currentStreak(three, 100), 3);
    EXPECT_EQ(RPR::currentStreak(three, 101), 3);
    EXPECT_EQ(RPR::currentStreak(three, 102), 0);
    EXPECT_EQ(RPR::longestStreak(0b1110110111), 3);
    EXPECT_EQ(RPR::longestStreak(~quint64{0}), 56);
    EXPECT_EQ(RPR::markedDayCount(~quint64{0}), 56);
    EXPECT_EQ(RPR::lowBitsMask(56), RPR::lowBitsMask(80));
    EXPECT_EQ(RPR::lowBitsMask(0), quint64{0});
    EXPECT_EQ(RPR::lowBitsMask(3), quint64{7});
}

TEST(ReplacePromptRuleTest, ExtremeDayNumbersDoNotOverflow) {
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 min = std::numeric_limits<qint64>::min();
    const MarkedDays old{1, 1};
    EXPECT_EQ(RPR::recordDay(max, RPR::recordDay(min + 1, old)), (MarkedDays{1, max}));
    EXPECT_FALSE(RPR::containsDay(min, MarkedDays{1, max}));
    EXPECT_EQ(RPR::removeDay(min, MarkedDays{1, max}), (MarkedDays{1, max}));
    // Bits 0 and 3 at the bottom of the range: removing the newest day moves lastDay down to the floor.
    EXPECT_EQ(RPR::removeDay(min + 1, MarkedDays{0b1001, min + 1}), (MarkedDays{1, min}));
    EXPECT_EQ(RPR::currentStreak(MarkedDays{1, 5}, min), 1);
    EXPECT_EQ(RPR::dayMask(max - 1, 10, MarkedDays{1, max}), quint64{0b10});
}

}  // namespace
}  // namespace plumloft
