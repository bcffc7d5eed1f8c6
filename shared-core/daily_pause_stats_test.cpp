#include "shared-core/daily_pause_stats.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

const Calendar kBerlin(QTimeZone("Europe/Berlin"));

TEST(DailyPauseStatsTest, CountsContinuedOpensOfTheDay) {
    const Date start = *kBerlin.date(2024, 3, 20);
    const Date end = *kBerlin.date(2024, 3, 21);
    const std::vector<DailyPauseInstanceSample> samples = {
        {start, true, true, true},                                  // at the day's start: counted, met
        {start + 60, false, true, true},                            // not continued: skipped
        {start + 120, true, false, true},                           // success without an attempt: 2, no goal figures
        {start + 180, true, true, false},                           // attempted, not met
        {end - 1, true, false, false},    {end, true, true, true},  // the next day
        {start - 1, true, true, true},                              // the day before
    };
    EXPECT_EQ(DailyPauseStats::make(samples, start + 43200, kBerlin), (DailyPauseStats{{2, 2, 1, 1}, 1, 2, 4}));
    EXPECT_EQ(DailyPauseStats::make(samples, start, kBerlin, 3), (DailyPauseStats{{2, 2, 1}, 1, 2, 4}));
    EXPECT_EQ(DailyPauseStats::make(samples, start, kBerlin, 6), (DailyPauseStats{{2, 2, 1, 1, 0, 0}, 1, 2, 4}));
    EXPECT_EQ(DailyPauseStats::make(samples, start, kBerlin, -2), (DailyPauseStats{{}, 1, 2, 4}));
}

TEST(DailyPauseStatsTest, DaysFollowTheCalendarAcrossClockChanges) {
    // The last Sunday of March has 23 hours in Berlin.
    const Date day = *kBerlin.date(2024, 3, 31, 12, 0, 0);
    const Date lateThatDay = *kBerlin.date(2024, 3, 31, 23, 30, 0);
    EXPECT_EQ(DailyPauseStats::make({{lateThatDay, true, false, false}}, day, kBerlin).opensCount, 1);
    EXPECT_EQ(DailyPauseStats::make({{lateThatDay + 3600, true, false, false}}, day, kBerlin).opensCount, 0);
}

}  // namespace
}  // namespace plumloft
