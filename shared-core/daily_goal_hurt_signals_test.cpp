#include "shared-core/daily_goal_hurt_signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plumloft {
namespace {

using namespace DailyGoalHurtSignals;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

using Level = DailyGoalHurtLevel;
using Area = DailyGoalHurtArea;

constexpr int kSunday = 1;
constexpr int kMonday = 2;
constexpr int kSaturday = 7;

const DailyGoalHurtWindows kNineToFive(9, 17, DayFlags::weekdays, 23, true);

std::vector<int> hourly(std::initializer_list<std::pair<int, int>> minutesAtHours) {
    std::vector<int> values(24, 0);
    for (auto [hour, minutes] : minutesAtHours) {
        values[hour] = minutes;
    }
    return values;
}

DailyGoalPatternDay day(int daysAgo, int weekday, std::vector<int> hours) {
    return DailyGoalPatternDay(daysAgo, weekday == kSunday || weekday == kSaturday, weekday, std::nullopt, std::nullopt,
                               std::move(hours));
}

std::vector<int> range(int from, int to) {
    std::vector<int> hours;
    for (int hour = from; hour <= to; ++hour) {
        hours.push_back(hour);
    }
    return hours;
}

TEST(DailyGoalHurtWindowsTest, WorkAndBedtimeHours) {
    const DailyGoalHurtWindows night(22, 6, DayFlags::weekdays, 23, true);
    EXPECT_THAT(night.workHours(), ElementsAre(22, 23, 0, 1, 2, 3, 4, 5));
    EXPECT_EQ(DailyGoalHurtWindows(9, 9, DayFlags::weekdays, 23, true).workHours().size(), 24u);

    // A night-shift work day loses its work hours from the night; a weekend day keeps them.
    EXPECT_TRUE(night.inBedHours(kMonday, false).first.empty());
    EXPECT_TRUE(night.inBedHours(kMonday, false).second.empty());
    EXPECT_THAT(night.inBedHours(kSaturday, true).first, ElementsAre(23));
    EXPECT_THAT(night.inBedHours(kSaturday, true).second, ElementsAre(0, 1, 2, 3, 4));

    const struct {
        int bedtime;
        std::vector<int> evening;
        std::vector<int> morning;
    } bedtimes[] = {
        {23, {23}, range(0, 4)}, {1, {}, range(1, 4)}, {15, {}, range(0, 4)}, {20, range(20, 23), range(0, 4)},
        {25, {23}, range(0, 4)},  // brought into range
        {-1, {}, range(0, 4)},
    };
    for (const auto& b : bedtimes) {
        const DailyGoalHurtWindows windows(9, 17, DayFlags::weekdays, b.bedtime, true);
        const auto [evening, morning] = windows.inBedHours(kMonday, false);
        EXPECT_THAT(evening, ElementsAreArray(b.evening)) << b.bedtime;
        EXPECT_THAT(morning, ElementsAreArray(b.morning)) << b.bedtime;
    }
    EXPECT_EQ(kNineToFive.inBedHourMask(kMonday, false), 0x80001Fu);

    const struct {
        DailyGoalHurtWindows windows;
        int weekday;
        bool isWeekend;
        bool expected;
    } workDays[] = {
        {kNineToFive, kMonday, false, true},
        {kNineToFive, kSunday, true, false},
        {kNineToFive, 0, false, true},  // no weekday: the weekend flag decides
        {kNineToFive, 0, true, false},
        {kNineToFive, 8, false, false},
        {DailyGoalHurtWindows(9, 17, DayFlags::weekdays, 23, false), kMonday, false, false},
        {DailyGoalHurtWindows(9, 17, DayFlags(), 23, true), 0, false, false},
    };
    for (const auto& w : workDays) {
        EXPECT_EQ(w.windows.isWorkDay(w.weekday, w.isWeekend), w.expected) << w.weekday;
    }
}

TEST(DailyGoalHurtSignalsTest, InBedCountsNightsAcrossMidnight) {
    // Nights begin on days 1...n ago; each night's morning is read from the next day, the last one from today.
    auto nights = [](std::vector<std::pair<int, int>> eveningAndMorning, std::optional<std::vector<int>>* today) {
        std::vector<DailyGoalPatternDay> days;
        const int count = static_cast<int>(eveningAndMorning.size());
        for (int daysAgo = count; daysAgo >= 1; --daysAgo) {
            const int morning = daysAgo < count ? eveningAndMorning[daysAgo].second : 0;
            days.push_back(day(daysAgo, kSaturday, hourly({{2, morning}, {12, 60}, {23, eveningAndMorning[daysAgo - 1].first}})));
        }
        *today = hourly({{2, eveningAndMorning[0].second}});
        return days;
    };
    std::optional<std::vector<int>> today;

    const auto twoNights = nights({{20, 20}, {40, 0}}, &today);
    const auto two = areaSignal(Area::inBed, twoNights, 1, 7, today, kNineToFive, false, false);
    EXPECT_EQ(two.level, Level::unmeasured);
    EXPECT_EQ(two.measuredDays, 2);
    EXPECT_EQ(two.averageMinutes, 40) << "both nights are 40 minutes, one of them across midnight";

    const auto calm = nights({{10, 0}, {12, 0}, {14, 0}}, &today);
    const auto clear = areaSignal(Area::inBed, calm, 1, 7, today, kNineToFive, false, false);
    EXPECT_EQ(clear.level, Level::clear);
    EXPECT_EQ(clear.averageMinutes, 12);

    const struct {
        int affectedNights;
        int allNights;
        Level expected;
    } cases[] = {
        {1, 7, Level::light}, {3, 7, Level::notable}, {4, 7, Level::heavy}, {4, 10, Level::notable}, {5, 10, Level::heavy}};
    for (const auto& c : cases) {
        std::vector<std::pair<int, int>> pattern;
        for (int i = 0; i < c.allNights; ++i) {
            pattern.emplace_back(i < c.affectedNights ? 30 : 5, 0);
        }
        const auto days = nights(pattern, &today);
        const auto signal = areaSignal(Area::inBed, days, 1, c.allNights, today, kNineToFive, false, false);
        EXPECT_EQ(signal.level, c.expected) << c.affectedNights << " of " << c.allNights;
        EXPECT_EQ(signal.averageMinutes, 30) << "the mean of the affected nights";
    }
}

TEST(DailyGoalHurtSignalsTest, WorkAndEveningLevels) {
    auto week = [](std::vector<int> hours) {
        std::vector<DailyGoalPatternDay> days;
        for (int daysAgo = 1; daysAgo <= 7; ++daysAgo) {
            // Days 1...5 are Monday to Friday, 6 and 7 the weekend.
            const int weekday = daysAgo <= 5 ? kMonday + daysAgo - 1 : (daysAgo == 6 ? kSunday : kSaturday);
            days.push_back(day(daysAgo, weekday, hours));
        }
        return days;
    };
    const struct {
        const char* name;
        Area area;
        std::vector<int> hours;
        Level expected;
        int average;
    } cases[] = {
        {"work 105", Area::duringWork, hourly({{10, 60}, {11, 45}}), Level::heavy, 105},
        {"work 104", Area::duringWork, hourly({{10, 60}, {11, 44}}), Level::notable, 104},
        {"work 52", Area::duringWork, hourly({{10, 52}}), Level::light, 52},
        {"work 22", Area::duringWork, hourly({{10, 22}}), Level::clear, 22},
        {"evenings heavy", Area::evenings, hourly({{19, 60}, {20, 60}, {10, 30}}), Level::heavy, 120},
        // Long evenings that are only 30 % of the day are notable.
        {"evenings 30 %", Area::evenings, hourly({{19, 60}, {20, 60}, {10, 60}, {11, 60}, {12, 60}, {13, 40}}), Level::notable,
         120},
        // Bedtime hours belong to the night, not the evening.
        {"after bedtime", Area::evenings, hourly({{23, 120}}), Level::clear, 0},
    };
    for (const auto& c : cases) {
        const auto signal = areaSignal(c.area, week(c.hours), 1, 7, std::nullopt, kNineToFive, false, false);
        EXPECT_EQ(signal.level, c.expected) << c.name;
        EXPECT_EQ(signal.averageMinutes, c.average) << c.name;
        EXPECT_EQ(signal.measuredDays, c.area == Area::duringWork ? 5 : 7) << c.name;
    }

    // Work hours that reach into the evening are evening hours on days off only.
    const DailyGoalHurtWindows lateWork(12, 20, DayFlags::weekdays, 23, true);
    const auto evenings = areaSignal(Area::evenings, week(hourly({{18, 70}})), 1, 7, std::nullopt, lateWork, false, false);
    EXPECT_EQ(evenings.affectedDays, 2);
    EXPECT_EQ(evenings.averageMinutes, 20);

    const DailyGoalHurtWindows noWork(9, 17, DayFlags::weekdays, 23, false);
    const auto off = areaSignal(Area::duringWork, week(hourly({{10, 200}})), 1, 7, std::nullopt, noWork, false, false);
    EXPECT_EQ(off.level, Level::off);
    EXPECT_EQ(off.averageMinutes, 0);
}

TEST(DailyGoalHurtSignalsTest, LittleMomentsAreManyShortHours) {
    auto days = [](int count, std::vector<int> hours) {
        std::vector<DailyGoalPatternDay> result;
        for (int daysAgo = 1; daysAgo <= count; ++daysAgo) {
            result.push_back(day(daysAgo, kMonday, hours));
        }
        return result;
    };
    std::vector<int> scattered(24, 0);
    for (int hour = 8; hour < 20; ++hour) {
        scattered[hour] = 10;  // 12 light hours, all of the day
    }
    const auto heavy = areaSignal(Area::littleMoments, days(5, scattered), 1, 7, std::nullopt, kNineToFive, false, false);
    EXPECT_EQ(heavy.level, Level::heavy);
    EXPECT_EQ(heavy.spreadHours, 12);
    EXPECT_EQ(heavy.averageMinutes, 120);

    std::vector<int> sixHours = hourly({{8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}, {13, 10}, {14, 60}});
    EXPECT_EQ(areaSignal(Area::littleMoments, days(5, sixHours), 1, 7, std::nullopt, kNineToFive, false, false).level,
              Level::notable);
    EXPECT_EQ(areaSignal(Area::littleMoments, days(5, hourly({{14, 120}})), 1, 7, std::nullopt, kNineToFive, false, false).level,
              Level::clear);

    // Empty days are measured but say nothing; with only such days the area is unmeasured.
    const auto empty =
        areaSignal(Area::littleMoments, days(5, std::vector<int>(24, 0)), 1, 7, std::nullopt, kNineToFive, false, false);
    EXPECT_EQ(empty.level, Level::unmeasured);
    EXPECT_EQ(empty.measuredDays, 5);
    EXPECT_EQ(empty.averageMinutes, 0);
    EXPECT_EQ(empty.spreadHours, 0);
}

TEST(DailyGoalHurtSignalsTest, SignalsCarryLargeWeekOverWeekChangesAndSortByShownLevel) {
    // Work time this week and last week, so only the work area moves.
    auto twoWeeks = [](int thisWeek, int lastWeek) {
        std::vector<DailyGoalPatternDay> days;
        for (int daysAgo = 1; daysAgo <= 14; ++daysAgo) {
            days.push_back(day(daysAgo, kMonday, hourly({{10, daysAgo <= 7 ? thisWeek : lastWeek}})));
        }
        return days;
    };
    auto workChange = [&](int thisWeek, int lastWeek) -> std::optional<int> {
        for (const auto& signal : signals({}, {}, twoWeeks(thisWeek, lastWeek), std::nullopt, kNineToFive)) {
            if (signal.area == Area::duringWork) {
                return signal.weekOverWeekDeltaMinutes;
            }
        }
        return 999;
    };
    EXPECT_EQ(workChange(70, 50), 20);
    EXPECT_EQ(workChange(110, 100), std::nullopt);
    EXPECT_EQ(workChange(124, 100), std::nullopt);
    EXPECT_EQ(workChange(60, 90), -30);
    EXPECT_EQ(workChange(60, 0), std::nullopt) << "last week averaged 0";

    // Named evenings: the other areas are volunteered, and a volunteered heavy area shows as notable, after the
    // named one at the same shown level.
    std::vector<DailyGoalPatternDay> week;
    for (int daysAgo = 1; daysAgo <= 7; ++daysAgo) {
        week.push_back(day(daysAgo, kMonday, hourly({{10, 60}, {11, 60}, {19, 40}, {20, 40}})));
    }
    const auto named = signals({Area::evenings}, {}, week, std::nullopt, kNineToFive);
    ASSERT_EQ(named.size(), 4u);
    EXPECT_EQ(named[0].area, Area::evenings);
    EXPECT_TRUE(named[0].isNamed);
    EXPECT_EQ(named[0].level, Level::notable);
    EXPECT_EQ(named[1].area, Area::duringWork);
    EXPECT_TRUE(named[1].isVolunteered);
    EXPECT_EQ(named[1].level, Level::heavy);
    EXPECT_EQ(named[1].shownLevel(), Level::notable);

    const auto plain = signals({}, {}, week, std::nullopt, kNineToFive);
    EXPECT_EQ(plain[0].area, Area::duringWork) << "nothing named: heavy first";
    EXPECT_FALSE(plain[0].isVolunteered);
}

TEST(DailyGoalHurtSignalsTest, AreasByRawValue) {
    for (Area area : kDailyGoalHurtAreaCanonicalOrder) {
        EXPECT_EQ(dailyGoalHurtAreaFromRawValue(rawValue(area)), area);
    }
    EXPECT_EQ(dailyGoalHurtAreaFromRawValue(QStringLiteral("weekends")), std::nullopt);
}

}  // namespace
}  // namespace plumloft
