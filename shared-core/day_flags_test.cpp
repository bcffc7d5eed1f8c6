#include "shared-core/day_flags.h"

#include <gtest/gtest.h>

#include <QJsonValue>

#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

TEST(DayFlagsTest, NamedDaysFollowTheCalendarsWeekdayNumbers) {
    const DayFlags named[] = {DayFlags::sunday,   DayFlags::monday, DayFlags::tuesday, DayFlags::wednesday,
                              DayFlags::thursday, DayFlags::friday, DayFlags::saturday};
    for (int weekday = 1; weekday <= 7; ++weekday) {
        EXPECT_EQ(named[weekday - 1].rawValue(), 1 << (weekday - 1));
        for (int other = 0; other <= 8; ++other) {
            EXPECT_EQ(named[weekday - 1].contains(other), other == weekday) << weekday << " " << other;
        }
    }
    EXPECT_EQ(DayFlags::everyDay.rawValue(), 127);
    EXPECT_EQ(DayFlags::weekdays,
              (DayFlags{DayFlags::monday, DayFlags::tuesday, DayFlags::wednesday, DayFlags::thursday, DayFlags::friday}));
}

TEST(DayFlagsTest, WeekdaysOutsideOneToSevenAreNeverContained) {
    // Bit 7 is set but names no day, so weekday 8 must not read it.
    const DayFlags all(uint8_t{255});
    for (int weekday : {-1, 0, 8, 9, 100}) {
        EXPECT_FALSE(all.contains(weekday)) << weekday;
    }
    EXPECT_TRUE(all.contains(7));
}

TEST(DayFlagsTest, FromBoolsMapsSundayFirstAndIgnoresExtraEntries) {
    struct Case {
        std::vector<bool> bools;
        uint8_t raw;
    };
    const Case cases[] = {
        {{true, true, true, true, true, true, true}, 127},
        {{}, 0},
        {{false, true, true, true, true, true, false}, 62},
        {{true}, 1},
        {{false, false, false, false, false, false, true}, 64},
        // Index 7 is still a bit of the byte; index 8 and later are dropped.
        {{false, false, false, false, false, false, false, true, true, true}, 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayFlags::fromBools(c.bools).rawValue(), c.raw) << int(c.raw);
    }
    EXPECT_EQ(DayFlags(uint8_t{65}).bools(), (std::vector<bool>{true, false, false, false, false, false, true}));
}

TEST(DayFlagsTest, SetAlgebra) {
    DayFlags days{DayFlags::monday, DayFlags::saturday};
    days.insert(DayFlags::sunday);
    EXPECT_EQ(days.rawValue(), 67);
    days.remove(DayFlags::monday);
    EXPECT_EQ(days.rawValue(), 65);
    EXPECT_TRUE(DayFlags::everyDay.contains(DayFlags::weekdays));
    EXPECT_FALSE(DayFlags::weekdays.contains(days));
    EXPECT_EQ((DayFlags::weekdays & days), DayFlags());
    EXPECT_EQ((DayFlags::weekdays | days), DayFlags::everyDay);
    EXPECT_TRUE(DayFlags().isEmpty());
}

TEST(DayFlagsTest, JsonIsTheBareByte) {
    EXPECT_EQ(DayFlags::weekdays.toJson(), QJsonValue(62));
    EXPECT_EQ(DayFlags::fromJson(QJsonValue(255)), DayFlags(uint8_t{255}));
    for (const QJsonValue& bad :
         {QJsonValue(256), QJsonValue(-1), QJsonValue(1.5), QJsonValue(QStringLiteral("62")), QJsonValue(QJsonValue::Null)}) {
        QString error;
        EXPECT_EQ(DayFlags::fromJson(bad, &error), std::nullopt);
        EXPECT_FALSE(error.isEmpty());
    }
}

}  // namespace
}  // namespace plumloft
