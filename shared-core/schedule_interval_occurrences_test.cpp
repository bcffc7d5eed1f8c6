#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "shared-core/schedule_interval.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

// March 2026 in Berlin: the 2nd is a Monday; the clocks skip 02:00-03:00 on Sunday the 29th.
class OccurrencesTest : public ::testing::Test {
protected:
    Date at(int day, int hour, int minute = 0) const { return berlin_.date(2026, 3, day, hour, minute).value(); }
    DateRange range(int day1, int hour1, int day2, int hour2) const { return {at(day1, hour1), at(day2, hour2)}; }

    const Calendar berlin_{QTimeZone("Europe/Berlin")};
    const Calendar newYork_{QTimeZone("America/New_York")};
    const Calendar utc_{QTimeZone::utc()};
};

TEST_F(OccurrencesTest, DateRangeOnADay) {
    const auto mondayNight = testWindow(1320, 360, DayFlags::monday);
    EXPECT_EQ(mondayNight.dateRange(at(2, 15), berlin_), range(2, 22, 3, 6));
    EXPECT_EQ(mondayNight.dateRange(at(3, 15), berlin_), std::nullopt);
    EXPECT_EQ(testWindow(0, 1440).dateRange(at(4, 23, 59), berlin_), range(4, 0, 5, 0));
}

TEST_F(OccurrencesTest, OccurrencesFindTheOvernightMorningAndVisitEveryDayOfLongSpans) {
    const auto mondayNight = testWindow(1320, 360, DayFlags::monday);
    EXPECT_EQ(mondayNight.occurrences(at(3, 5), at(3, 7), berlin_), std::vector<DateRange>{range(3, 5, 3, 6)});

    // Monday 00:00 to Saturday 00:00: all five weekday mornings, not only the first and the last.
    const auto mornings = testWindow(540, 600, DayFlags::weekdays);
    const auto found = mornings.occurrences(at(2, 0), at(7, 0), berlin_);
    ASSERT_EQ(found.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(found[i], range(2 + i, 9, 2 + i, 10)) << i;
    }
    EXPECT_EQ(ScheduleInterval::coveredMinutes({mornings}, at(2, 0), at(7, 0), berlin_), 300);
    EXPECT_EQ(ScheduleInterval::mergedRanges({mornings}, at(2, 0), at(7, 0), berlin_), found);
    EXPECT_TRUE(mornings.occurrences(at(7, 0), at(2, 0), berlin_).empty()) << "a backward span holds nothing";
}

TEST_F(OccurrencesTest, UnionMergesTouchingAndOverlappingRanges) {
    const std::vector<ScheduleInterval> touching{testWindow(720, 840), testWindow(540, 720)};
    EXPECT_EQ(ScheduleInterval::mergedRanges(touching, at(2, 0), at(3, 0), berlin_), std::vector<DateRange>{range(2, 9, 2, 14)});
    EXPECT_EQ(ScheduleInterval::coveredMinutes(touching, at(2, 0), at(3, 0), berlin_), 300);

    const std::vector<ScheduleInterval> nested{testWindow(540, 1020), testWindow(600, 660), testWindow(1080, 1140)};
    EXPECT_EQ(ScheduleInterval::mergedRanges(nested, at(2, 0), at(3, 0), berlin_),
              (std::vector<DateRange>{range(2, 9, 2, 17), range(2, 18, 2, 19)}));
    // Clipped at both ends, and a partial minute is cut.
    EXPECT_EQ(ScheduleInterval::coveredMinutes(nested, at(2, 16) + 30, at(2, 18, 30), berlin_), 59 + 30);
    EXPECT_TRUE(ScheduleInterval::mergedRanges({}, at(2, 0), at(3, 0), berlin_).empty());
}

TEST_F(OccurrencesTest, SubtractRanges) {
    const std::vector<DateRange> workDay{range(2, 9, 2, 17)};
    EXPECT_EQ(ScheduleInterval::subtractRanges(workDay, {range(2, 12, 2, 13)}),
              (std::vector<DateRange>{range(2, 9, 2, 12), range(2, 13, 2, 17)}));
    EXPECT_EQ(ScheduleInterval::subtractRanges(workDay, {range(2, 17, 2, 18)}), workDay);
    EXPECT_EQ(ScheduleInterval::subtractRanges(workDay, {}), workDay);
    EXPECT_TRUE(ScheduleInterval::subtractRanges(workDay, {range(2, 8, 2, 18)}).empty());
    EXPECT_EQ(ScheduleInterval::subtractRanges(workDay, {range(2, 8, 2, 10), range(2, 16, 2, 18), range(2, 12, 2, 13)}),
              (std::vector<DateRange>{range(2, 10, 2, 12), range(2, 13, 2, 16)}));
}

TEST_F(OccurrencesTest, OccurrenceEnd) {
    const auto night = testWindow(1320, 360);
    EXPECT_EQ(night.occurrenceEnd(at(2, 23), berlin_), at(3, 6));
    EXPECT_EQ(night.occurrenceEnd(at(3, 5), berlin_), at(3, 6));
    EXPECT_EQ(testWindow(0, 1440).occurrenceEnd(at(4, 13, 17), berlin_), at(5, 0));
    EXPECT_EQ(testWindow(540, 1020).occurrenceEnd(at(4, 10), berlin_), at(4, 17));
}

TEST_F(OccurrencesTest, NextStart) {
    const auto mondayNine = testWindow(540, 600, DayFlags::monday);
    EXPECT_EQ(mondayNine.nextStart(at(2, 9), berlin_), at(9, 9)) << "strictly later";
    EXPECT_EQ(mondayNine.nextStart(at(2, 8, 59), berlin_), at(2, 9));
    EXPECT_EQ(mondayNine.nextStart(at(3, 0), berlin_), at(9, 9));
    EXPECT_EQ(testWindow(540, 600, DayFlags()).nextStart(at(2, 0), berlin_), std::nullopt);
    EXPECT_EQ(testWindow(540, 540, DayFlags::everyDay).nextStart(at(2, 0), berlin_), std::nullopt);
}

TEST_F(OccurrencesTest, LatestEndingActiveAndEarliestNextStart) {
    const auto untilFive = testWindow(480, 1020, DayFlags::everyDay, "five");
    const auto untilEight = testWindow(600, 1200, DayFlags::everyDay, "eight");
    const auto alsoFive = testWindow(540, 1020, DayFlags::everyDay, "alsoFive");
    EXPECT_EQ(ScheduleInterval::latestEndingActive({untilFive, untilEight}, at(2, 12), berlin_),
              (ActiveWindowEnd{untilEight, at(2, 20)}));
    EXPECT_EQ(ScheduleInterval::latestEndingActive({alsoFive, untilFive}, at(2, 12), berlin_),
              (ActiveWindowEnd{alsoFive, at(2, 17)}));
    EXPECT_EQ(ScheduleInterval::latestEndingActive({untilFive}, at(2, 21), berlin_), std::nullopt);
    EXPECT_TRUE(ScheduleInterval::containsAny({untilFive, untilEight}, at(2, 19), berlin_));
    EXPECT_FALSE(ScheduleInterval::containsAny({}, at(2, 19), berlin_));

    EXPECT_EQ(ScheduleInterval::earliestNextStart({untilEight, untilFive}, at(2, 7), berlin_),
              (NextWindowStart{at(2, 8), untilFive}));
    const auto alsoEight = testWindow(480, 900, DayFlags::everyDay, "alsoEight");
    EXPECT_EQ(ScheduleInterval::earliestNextStart({alsoEight, untilFive}, at(2, 7), berlin_)->interval, alsoEight);
    EXPECT_EQ(ScheduleInterval::earliestNextStart({}, at(2, 7), berlin_), std::nullopt);
}

TEST_F(OccurrencesTest, DaylightSavingDaysInBerlin) {
    // Occurrences add elapsed minutes to midnight: six hours after midnight is 07:00 on the short day.
    const auto earlySunday = testWindow(0, 360, DayFlags::sunday);
    EXPECT_EQ(earlySunday.dateRange(at(29, 12), berlin_), (DateRange{at(29, 0), at(29, 7)}));
    EXPECT_EQ(ScheduleInterval::coveredMinutes({testWindow(0, 1440)}, at(29, 0), at(30, 0), berlin_), 23 * 60);
    // Ends and starts set as a time of day keep the wall clock.
    EXPECT_EQ(testWindow(1320, 360, DayFlags::saturday).occurrenceEnd(at(28, 23), berlin_), at(29, 6));
    EXPECT_DOUBLE_EQ(at(29, 6) - at(28, 23), 6 * 3600.0);
    EXPECT_EQ(testWindow(540, 600, DayFlags::sunday).nextStart(at(28, 12), berlin_), at(29, 9));
    // 02:30 does not exist that night: the start is the next existing time, 03:00, the moment of the change.
    const Date change = utc_.date(2026, 3, 29, 1, 0).value();
    EXPECT_EQ(testWindow(150, 240, DayFlags::sunday).nextStart(at(28, 12), berlin_), change);
    EXPECT_EQ(testWindow(1380, 150, DayFlags::saturday).occurrenceEnd(at(28, 23, 30), berlin_), change);
}

TEST_F(OccurrencesTest, DaylightSavingDaysInNewYork) {
    // 2026-11-01: 01:00-02:00 happens twice (05:00-06:00 UTC in EDT, then 06:00-07:00 UTC in EST).
    const auto toOneThirty = testWindow(0, 90, DayFlags::sunday);
    const Date firstOneThirty = utc_.date(2026, 11, 1, 5, 30).value();
    const Date midnight = utc_.date(2026, 11, 1, 4, 0).value();
    EXPECT_EQ(toOneThirty.occurrenceEnd(midnight, newYork_), firstOneThirty) << "a repeated time is its first";
    EXPECT_EQ(testWindow(90, 120, DayFlags::sunday).nextStart(midnight, newYork_), firstOneThirty);
    EXPECT_EQ(toOneThirty.dateRange(midnight, newYork_), (DateRange{midnight, firstOneThirty}));
    // The long day has 25 hours, all of them covered.
    const Date nextMidnight = utc_.date(2026, 11, 2, 5, 0).value();
    EXPECT_EQ(ScheduleInterval::coveredMinutes({testWindow(0, 1440)}, midnight, nextMidnight, newYork_), 25 * 60 - 60)
        << "1440 elapsed minutes end at 23:00 on the long day";
    EXPECT_EQ(testWindow(1320, 360, DayFlags::saturday).occurrenceEnd(utc_.date(2026, 11, 1, 3, 0).value(), newYork_),
              utc_.date(2026, 11, 1, 11, 0).value());
    EXPECT_EQ(testWindow(540, 600, DayFlags::sunday).nextStart(utc_.date(2026, 10, 31, 16, 0).value(), newYork_),
              utc_.date(2026, 11, 1, 14, 0).value());
}

TEST_F(OccurrencesTest, DateAccessorsUseTheCurrentClockAndCalendar) {
    Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
    TestClock clock(at(4, 15, 45));
    Clock::setCurrentForTesting(&clock);
    auto interval = testWindow(540, 1020);
    EXPECT_EQ(interval.startDate(), at(4, 9));
    EXPECT_EQ(interval.endDate(), at(4, 17));
    interval.setStartDate(at(20, 7, 15));
    interval.setEndDate(at(1, 23, 5));
    EXPECT_EQ(interval.startMinute, 435);
    EXPECT_EQ(interval.endMinute, 1385);
    EXPECT_LT(testWindow(1320, 360).endDate(), testWindow(1320, 360).startDate());
    // On the day the clocks skip an hour the accessors still read the window's own times.
    clock.set(at(29, 12));
    EXPECT_EQ(testWindow(1320, 1440).startDate(), at(29, 22));
    EXPECT_EQ(testWindow(1320, 1440).endDate(), at(30, 0));
    EXPECT_EQ(testWindow(150, 180).startDate(), at(29, 3)) << "a skipped time reads as the next existing one";
    Clock::setCurrentForTesting(nullptr);
    Calendar::setCurrentTimeZoneForTesting({});
}

}  // namespace
}  // namespace plumloft
