#include "PlumLoftMacCore/time_windows.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "PlumLoftMacCore/legacy_schedule.h"
#include "platform/foundation/calendar.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

const std::vector<bool> kNoDays(7, false);
const std::vector<bool> kWeekdays{false, true, true, true, true, true, false};

TEST(LegacyScheduleTest, ConvertsToOneBucketWithOneWindowAndBack) {
    struct Case {
        const char* what;
        LegacySchedule legacy;
        ScheduleKind kind;
        int start;
        int end;
        DayFlags days;
    };
    const Case cases[] = {
        {"always active", {true, kWeekdays, 600, 700, false}, ScheduleKind::limited, 0, 1440, DayFlags::everyDay},
        {"weekdays nine to five", {false, kWeekdays, 540, 1020, false}, ScheduleKind::limited, 540, 1020, DayFlags::weekdays},
        {"overnight strict",
         {false, {true, false, false, false, false, false, true}, 1320, 360, true},
         ScheduleKind::strict,
         1320,
         360,
         DayFlags(uint8_t{65})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto buckets = c.legacy.buckets();
        ASSERT_EQ(buckets.size(), 1u);
        EXPECT_EQ(buckets[0].kind, c.kind);
        ASSERT_EQ(buckets[0].intervals.size(), 1u);
        const ScheduleInterval& interval = buckets[0].intervals[0];
        EXPECT_EQ(interval.startMinute, c.start);
        EXPECT_EQ(interval.endMinute, c.end);
        EXPECT_EQ(interval.days, c.days);
        EXPECT_EQ(interval.label, QStringLiteral("Custom"));
        EXPECT_EQ(interval.iconName, std::nullopt);
        // The windows made from a legacy schedule are valid for that same schedule.
        EXPECT_EQ(LegacySchedule::fromBuckets(buckets, c.legacy), c.legacy);
        EXPECT_EQ(TimeWindows::validated(buckets, c.legacy), buckets);
    }
}

TEST(LegacyScheduleTest, PadsShortDayListsAndClampsMinutes) {
    const LegacySchedule legacy{false, {false, true, true, true, true}, 600, 1500, true};
    const auto buckets = legacy.buckets();
    EXPECT_EQ(buckets[0].kind, ScheduleKind::strict);
    EXPECT_EQ(buckets[0].intervals[0].days, DayFlags(uint8_t{30}));
    EXPECT_EQ(buckets[0].intervals[0].endMinute, 1439);
    const auto negative = LegacySchedule{false, std::vector<bool>(9, true), -5, -10, false}.buckets();
    EXPECT_EQ(negative[0].intervals[0].startMinute, 0);
    EXPECT_EQ(negative[0].intervals[0].days, DayFlags::everyDay) << "entries past seven are cut";
    // Deriving back gives seven days and the clamped end, so this legacy value is not valid for its windows.
    const LegacySchedule derived = LegacySchedule::fromBuckets(buckets, legacy);
    EXPECT_EQ(derived, (LegacySchedule{false, {false, true, true, true, true, false, false}, 600, 1439, true}));
    EXPECT_EQ(TimeWindows::validated(buckets, legacy), std::nullopt);
}

TEST(TimeWindowsTest, LegacyFieldsComeFromThePrimaryWindowOnly) {
    const std::vector<bool> current{true, false, true, false, true, false, true};
    struct Case {
        const char* what;
        std::vector<ScheduleBucket> buckets;
        LegacySchedule expected;
    };
    const Case cases[] = {
        {"no buckets", {}, {false, kNoDays, 100, 200, false}},
        {"break only", {{ScheduleKind::breakTime, {testWindow(720, 780)}}}, {false, kNoDays, 100, 200, false}},
        {"strict before limited",
         {{ScheduleKind::strict, {testWindow(1320, 360, DayFlags::weekdays)}}, {ScheduleKind::limited, {testWindow(480, 1200)}}},
         {false, kWeekdays, 1320, 360, true}},
        {"empty limited then strict",
         {{ScheduleKind::limited, {}}, {ScheduleKind::strict, {testWindow(1320, 360, DayFlags::weekdays)}}},
         {false, kWeekdays, 1320, 360, true}},
        {"empty limited then a repeated limited",
         {{ScheduleKind::limited, {}}, {ScheduleKind::limited, {testWindow(480, 1200)}}},
         {false, kNoDays, 100, 200, false}},
        {"whole week keeps the current days and times",
         {{ScheduleKind::strict, {testWindow(0, 1440)}}},
         {true, current, 100, 200, true}},
        {"all day on weekdays only",
         {{ScheduleKind::limited, {testWindow(0, 1440, DayFlags::weekdays)}}},
         {false, kWeekdays, 0, 1439, false}},
        {"only the first interval counts",
         {{ScheduleKind::limited, {testWindow(60, 120, DayFlags::sunday), testWindow(0, 1440)}}},
         {false, {true, false, false, false, false, false, false}, 60, 120, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeWindows::legacySchedule(c.buckets, current, 100, 200), c.expected) << c.what;
    }
}

TEST(TimeWindowsTest, ValidatedTrustsWindowsOnlyWhileTheLegacyFieldsMatch) {
    const std::vector<ScheduleBucket> workHours{{ScheduleKind::limited, {testWindow(540, 1020, DayFlags::weekdays)}}};
    LegacySchedule legacy{false, kWeekdays, 540, 1020, false};
    EXPECT_EQ(TimeWindows::validated(workHours, legacy), workHours);
    legacy.daysActive[0] = true;  // the days were edited without touching the windows
    EXPECT_EQ(TimeWindows::validated(workHours, legacy), std::nullopt);
    EXPECT_EQ(TimeWindows::validated(std::nullopt, legacy), std::nullopt);

    const std::vector<ScheduleBucket> none;
    EXPECT_EQ(TimeWindows::validated(none, LegacySchedule{false, kNoDays, 5, 6, false}), none)
        << "an empty list is present and valid for an empty legacy schedule";
    EXPECT_EQ(TimeWindows::validated(none, LegacySchedule{false, std::vector<bool>(6, false), 5, 6, false}), std::nullopt)
        << "day lists are compared with their lengths";
    const std::vector<ScheduleBucket> lunch{{ScheduleKind::breakTime, {testWindow(720, 780)}}};
    EXPECT_EQ(TimeWindows::validated(lunch, LegacySchedule{false, kNoDays, 0, 0, false}), lunch);
    EXPECT_EQ(TimeWindows::validated(lunch, LegacySchedule{false, kNoDays, 0, 0, true}), std::nullopt);
}

TEST(TimeWindowsTest, IntervalsAndDefaultsReadTheFirstBucketOfAKind) {
    const std::vector<ScheduleBucket> buckets{{ScheduleKind::limited, {testWindow(1, 2)}},
                                              {ScheduleKind::limited, {testWindow(3, 4)}}};
    EXPECT_EQ(TimeWindows::intervals(buckets, ScheduleKind::limited), std::vector<ScheduleInterval>{testWindow(1, 2)});
    EXPECT_TRUE(TimeWindows::intervals(buckets, ScheduleKind::strict).empty());
    const auto defaults = TimeWindows::defaultBuckets();
    ASSERT_EQ(defaults.size(), 1u);
    EXPECT_EQ(defaults[0].kind, ScheduleKind::limited);
    ASSERT_EQ(defaults[0].intervals.size(), 1u);
    EXPECT_EQ(defaults[0].intervals[0].copy(QStringLiteral("W")), testWindow(0, 1440));
}

struct MomentCase {
    const char* what;
    int day;  // of March 2026; the 2nd is a Monday
    int hour;
    int minute;
    bool active;
    bool strict;
};

void expectMoments(const std::vector<ScheduleBucket>& buckets, const Calendar& calendar,
                   std::initializer_list<MomentCase> cases) {
    for (const MomentCase& c : cases) {
        const Date moment = calendar.date(2026, 3, c.day, c.hour, c.minute).value();
        EXPECT_EQ(TimeWindows::isActive(buckets, moment, calendar), c.active) << c.what;
        EXPECT_EQ(TimeWindows::isStrictActive(buckets, moment, calendar), c.strict) << c.what;
    }
}

TEST(TimeWindowsTest, BreaksSwitchOffActivityAndStrictness) {
    const Calendar calendar{QTimeZone("Europe/Berlin")};
    expectMoments({{ScheduleKind::limited, {testWindow(480, 1200)}}, {ScheduleKind::breakTime, {testWindow(720, 780)}}}, calendar,
                  {{"in the break", 2, 12, 30, false, false},
                   {"break ends", 2, 13, 0, true, false},
                   {"last limited minute", 2, 19, 59, true, false},
                   {"limit ends", 2, 20, 0, false, false}});
    expectMoments(
        {{ScheduleKind::strict, {testWindow(1320, 360, DayFlags::monday)}}, {ScheduleKind::breakTime, {testWindow(0, 60)}}},
        calendar,
        {{"strict morning part", 3, 5, 0, true, true},
         {"after the strict window", 3, 7, 0, false, false},
         {"break inside strict", 3, 0, 30, false, false}});
    expectMoments({{ScheduleKind::limited, {}},
                   {ScheduleKind::limited, {testWindow(0, 1440)}},
                   {ScheduleKind::breakTime, {}},
                   {ScheduleKind::breakTime, {testWindow(0, 1440)}}},
                  calendar, {{"second buckets of a kind are ignored", 2, 12, 0, false, false}});
}

TEST(TimeWindowsTest, ActivityOnDaylightSavingDaysInTwoZones) {
    // Sunday 2026-03-29 in Berlin has no 02:00-03:00; Sunday 2026-11-01 in New York has 01:00-02:00 twice.
    const std::vector<ScheduleBucket> earlyStrict{{ScheduleKind::strict, {testWindow(60, 180, DayFlags::sunday)}}};
    const Calendar berlin{QTimeZone("Europe/Berlin")};
    const Date beforeJump = berlin.date(2026, 3, 29, 1, 59).value();
    EXPECT_TRUE(TimeWindows::isStrictActive(earlyStrict, beforeJump, berlin));
    // One real minute later the clock reads 03:00, the end of the window.
    EXPECT_FALSE(TimeWindows::isActive(earlyStrict, beforeJump + 60, berlin));
    EXPECT_TRUE(TimeWindows::endsWithin(earlyStrict, beforeJump, berlin, 60));

    const Calendar newYork{QTimeZone("America/New_York")};
    const Calendar utc{QTimeZone::utc()};
    const std::vector<ScheduleBucket> oneToTwo{{ScheduleKind::limited, {testWindow(60, 120, DayFlags::sunday)}}};
    const Date firstOneThirty = utc.date(2026, 11, 1, 5, 30).value();
    EXPECT_TRUE(TimeWindows::isActive(oneToTwo, firstOneThirty, newYork));
    // Thirty minutes later the clock falls back from 02:00 to 01:00: still inside, so nothing ends.
    EXPECT_FALSE(TimeWindows::endsWithin(oneToTwo, firstOneThirty, newYork, 45 * 60));
    EXPECT_TRUE(TimeWindows::endsWithin(oneToTwo, firstOneThirty + 3600, newYork, 45 * 60));
}

TEST(TimeWindowsTest, EndsWithinNeedsActiveNowAndInactiveLater) {
    const Calendar calendar{QTimeZone("Europe/Berlin")};
    const std::vector<ScheduleBucket> buckets{{ScheduleKind::limited, {testWindow(480, 1200)}}};
    const auto at = [&](int hour, int minute, int second) { return calendar.date(2026, 3, 2, hour, minute, second).value(); };
    EXPECT_TRUE(TimeWindows::endsWithin(buckets, at(19, 59, 30), calendar, 60));
    EXPECT_FALSE(TimeWindows::endsWithin(buckets, at(19, 58, 0), calendar, 60));
    EXPECT_FALSE(TimeWindows::endsWithin(buckets, at(21, 0, 0), calendar, 60));
}

}  // namespace
}  // namespace plumloft
