#include <gtest/gtest.h>

#include <QTimeZone>

#include "PlumLoft/model/days_between.h"
#include "PlumLoft/model/opens_day_formatter.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;

const Calendar kBerlin{QTimeZone("Europe/Berlin")};

// 2024-01-08 is a Monday; `day` counts from it.
Date at(int day, int hour, int minute, int second = 0) {
    return kBerlin.date(2024, 1, 8 + day, hour, minute, second).value();
}

constexpr int kMonday = 0;
constexpr int kTuesday = 1;
constexpr int kSaturday = 5;

RizovOdurivInstance legacyGroup(std::vector<bool> days, SpecificTime start, SpecificTime end, bool strict = false) {
    RizovOdurivInstance group;
    group.alwaysActive = false;
    group.schedule.daysActive = std::move(days);
    group.schedule.startTime = start;
    group.schedule.endTime = end;
    group.strictBlockedEnabled = strict;
    return group;
}

const std::vector<bool> kWeekdays{false, true, true, true, true, true, false};
const std::vector<bool> kMondayOnly{false, true, false, false, false, false, false};

TEST(GroupActivityTest, LegacySpanWithItsLookAheadAndOvernightMorning) {
    const RizovOdurivInstance nineToFive = legacyGroup(kWeekdays, {9, 0}, {17, 0});
    const RizovOdurivInstance nights = legacyGroup(kMondayOnly, {22, 0}, {6, 0});
    const RizovOdurivInstance empty = legacyGroup(std::vector<bool>(7, true), {10, 0}, {10, 0});
    const RizovOdurivInstance shortDays = legacyGroup({true, true, true}, {0, 0}, {23, 59});
    struct Case {
        const char* what;
        const RizovOdurivInstance& group;
        Date moment;
        bool active;
    };
    const Case cases[] = {
        {"three seconds before the start", nineToFive, at(kMonday, 8, 59, 57), false},
        {"the look-ahead passes the start", nineToFive, at(kMonday, 8, 59, 59), true},
        {"the look-ahead reaches the end", nineToFive, at(kMonday, 16, 59, 58), false},
        {"inside the span", nineToFive, at(kMonday, 12, 0), true},
        {"a day without its flag", nineToFive, at(kSaturday, 12, 0), false},
        {"overnight evening", nights, at(kMonday, 23, 0), true},
        {"overnight morning of the day it began", nights, at(kTuesday, 5, 0), true},
        {"morning after an unset Sunday", nights, at(kMonday, 5, 0), false},
        {"evening of an unset day", nights, at(kTuesday, 23, 0), false},
        {"just before the evening ends", nights, at(kMonday, 23, 59, 56), true},
        {"the last seconds before midnight", nights, at(kMonday, 23, 59, 57), false},
        {"equal start and end", empty, at(kMonday, 10, 0), false},
        {"a day the short list has", shortDays, at(kMonday, 12, 0), true},
        {"a day the short list lacks", shortDays, at(kMonday + 2, 12, 0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.group.isActive(c.moment, kBerlin), c.active) << c.what;
    }
}

TEST(GroupActivityTest, LegacyStartInAClockChangeGapBeginsWhenTheClockJumps) {
    // Berlin skips 02:00-03:00 on 2024-03-31, a Sunday.
    const RizovOdurivInstance group = legacyGroup({true, false, false, false, false, false, false}, {2, 30}, {5, 0});
    EXPECT_FALSE(group.isActive(kBerlin.date(2024, 3, 31, 1, 59, 57).value(), kBerlin));
    EXPECT_TRUE(group.isActive(kBerlin.date(2024, 3, 31, 1, 59, 59).value(), kBerlin));
    EXPECT_TRUE(group.isActive(kBerlin.date(2024, 3, 31, 4, 0).value(), kBerlin));
}

TEST(GroupActivityTest, DisabledAndStrictGroups) {
    RizovOdurivInstance always;
    always.isDisabled = true;
    always.strictBlockedEnabled = true;
    EXPECT_FALSE(always.isActive(at(kMonday, 12, 0), kBerlin));
    EXPECT_TRUE(always.isStrictBlocked(at(kMonday, 12, 0), kBerlin)) << "strictness ignores the switch";
    always.isDisabled = false;
    EXPECT_TRUE(always.isActive(at(kSaturday, 3, 0), kBerlin));

    RizovOdurivInstance windowed;
    windowed.setTimeWindows({{ScheduleKind::limited, {testWindow(0, 1440)}}});
    windowed.isDisabled = true;
    EXPECT_FALSE(windowed.isActive(at(kMonday, 12, 0), kBerlin)) << "an all-day window does not beat the switch";

    // With legacy data a strict group is strict at every moment, in or out of its span.
    const RizovOdurivInstance strictSpan = legacyGroup(kWeekdays, {9, 0}, {17, 0}, true);
    EXPECT_TRUE(strictSpan.isStrictBlocked(at(kSaturday, 3, 0), kBerlin));
}

TEST(GroupActivityTest, ValidWindowsDecideUntilTheLegacyFieldsChangeBehindThem) {
    RizovOdurivInstance group;
    group.setTimeWindows({{ScheduleKind::limited, {testWindow(480, 1200)}},
                          {ScheduleKind::breakTime, {testWindow(720, 780)}},
                          {ScheduleKind::strict, {testWindow(1080, 1200, DayFlags::monday)}}});
    EXPECT_FALSE(group.isActive(at(kMonday, 12, 30), kBerlin)) << "the break switches the group off";
    EXPECT_TRUE(group.isActive(at(kMonday, 13, 0), kBerlin));
    EXPECT_TRUE(group.isStrictBlocked(at(kMonday, 18, 30), kBerlin));
    EXPECT_FALSE(group.isStrictBlocked(at(kTuesday, 18, 30), kBerlin));

    // Legacy fields edited behind the windows (an older version's editor): the legacy span decides again.
    group.schedule.daysActive[1] = false;
    group.strictBlockedEnabled = true;
    EXPECT_FALSE(group.validTimeWindows());
    EXPECT_FALSE(group.isActive(at(kMonday, 12, 30), kBerlin));
    EXPECT_TRUE(group.isActive(at(kTuesday, 12, 30), kBerlin)) << "the break is gone with the windows";
    EXPECT_TRUE(group.isStrictBlocked(at(kTuesday, 9, 0), kBerlin));
}

TEST(GroupActivityTest, EndsWithinTheNextMinute) {
    const RizovOdurivInstance nineToFive = legacyGroup(kWeekdays, {9, 0}, {17, 0});
    RizovOdurivInstance windowed;
    windowed.setTimeWindows({{ScheduleKind::limited, {testWindow(480, 1200)}}});
    RizovOdurivInstance always;
    RizovOdurivInstance nights = legacyGroup(kMondayOnly, {22, 0}, {6, 0});
    struct Case {
        const char* what;
        const RizovOdurivInstance& group;
        Date moment;
        bool ends;
    };
    const Case cases[] = {
        {"thirty seconds before the end", nineToFive, at(kMonday, 16, 59, 30), true},
        {"ninety seconds before the end", nineToFive, at(kMonday, 16, 58, 30), false},
        {"at the end", nineToFive, at(kMonday, 17, 0), false},
        {"a day without its flag", nineToFive, at(kSaturday, 16, 59, 30), false},
        {"always active", always, at(kMonday, 23, 59, 30), false},
        {"window end", windowed, at(kMonday, 19, 59, 30), true},
        {"window far from its end", windowed, at(kMonday, 19, 58, 0), false},
        {"outside every window", windowed, at(kMonday, 21, 0), false},
        {"overnight morning counts only on a flagged day", nights, at(kTuesday, 5, 59, 30), false},
        {"the morning end on today's date", nights, at(kMonday, 5, 59, 30), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.group.endsWithinNextMinute(c.moment, kBerlin), c.ends) << c.what;
    }
}

TEST(GroupActivityTest, PredicatesWithoutArgumentsReadTheInstalledClockAndZone) {
    TestClock clock(at(kMonday, 12, 0));
    Clock::setCurrentForTesting(&clock);
    Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
    const RizovOdurivInstance nineToFive = legacyGroup(kWeekdays, {9, 0}, {17, 0});
    EXPECT_TRUE(nineToFive.isActiveNow());
    clock.set(at(kMonday, 16, 59, 30));
    EXPECT_TRUE(nineToFive.endsWithinNextMinute());
    clock.set(at(kSaturday, 12, 0));
    EXPECT_FALSE(nineToFive.isActiveNow());
    EXPECT_FALSE(nineToFive.isStrictBlockedNow());
    EXPECT_EQ(opensDayFormatter().string(kBerlin.date(2024, 1, 9, 0, 30).value()), QStringLiteral("2024-01-09"));
    Calendar::setCurrentTimeZoneForTesting({});
    Clock::setCurrentForTesting(nullptr);
}

TEST(DaysBetweenTest, CountsDaysThatStartAtTheGivenHour) {
    struct Case {
        const char* what;
        Date first;
        Date second;
        int hour;
        int days;
    };
    const Case cases[] = {
        {"a moment and itself", at(kMonday, 15, 0), at(kMonday, 15, 0), 4, 0},
        {"across midnight, days from midnight", at(kMonday, 23, 0), at(kTuesday, 1, 0), 0, 1},
        {"across midnight, days from four", at(kMonday, 23, 0), at(kTuesday, 1, 0), 4, 0},
        {"a streak begun at two counts from the day before", at(kTuesday, 2, 0), at(kTuesday, 5, 0), 4, 1},
        {"03:59 still belongs to the day before", at(kMonday, 12, 0), at(kTuesday, 3, 59), 4, 0},
        {"backwards", at(kTuesday, 12, 0), at(kMonday, 12, 0), 0, -1},
        {"a week", at(kMonday, 9, 0), at(kMonday + 7, 8, 0), 0, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysBetween(c.first, c.second, c.hour, kBerlin), c.days) << c.what;
    }
}

}  // namespace
}  // namespace plumloft
