#include "platform/foundation/calendar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace plumloft {
namespace {

Date utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return Calendar(QTimeZone::utc()).date(y, mo, d, h, mi, s).value();
}

struct DayKeyCase {
    const char* zone;
    Date instant;
    const char* dayKey;
    int weekday;
    int minuteOfDay;
};

TEST(CalendarTest, DayKeysWeekdaysAndLocalMinutesAroundDaylightSavingChanges) {
    const DayKeyCase cases[] = {
        // Berlin springs forward on 2026-03-29 at 01:00 UTC (02:00 -> 03:00 local).
        {"Europe/Berlin", utc(2026, 3, 28, 22, 59), "2026-03-28", 7, 23 * 60 + 59},
        {"Europe/Berlin", utc(2026, 3, 28, 23, 0), "2026-03-29", 1, 0},
        {"Europe/Berlin", utc(2026, 3, 29, 1, 0), "2026-03-29", 1, 3 * 60},
        {"Europe/Berlin", utc(2026, 3, 29, 21, 59), "2026-03-29", 1, 23 * 60 + 59},
        {"Europe/Berlin", utc(2026, 3, 29, 22, 0), "2026-03-30", 2, 0},
        // New York falls back on 2026-11-01 at 06:00 UTC (02:00 EDT -> 01:00 EST).
        {"America/New_York", utc(2026, 11, 1, 3, 59), "2026-10-31", 7, 23 * 60 + 59},
        {"America/New_York", utc(2026, 11, 1, 4, 0), "2026-11-01", 1, 0},
        {"America/New_York", utc(2026, 11, 1, 5, 30), "2026-11-01", 1, 90},
        {"America/New_York", utc(2026, 11, 1, 6, 30), "2026-11-01", 1, 90},
        {"America/New_York", utc(2026, 11, 2, 4, 59), "2026-11-01", 1, 23 * 60 + 59},
        {"America/New_York", utc(2026, 11, 2, 5, 0), "2026-11-02", 2, 0},
        {"UTC", Date::fromSecondsSince1970(0), "1970-01-01", 5, 0},
        {"UTC", Date::fromSecondsSince1970(-1), "1969-12-31", 4, 23 * 60 + 59},
    };
    for (const auto& c : cases) {
        const Calendar calendar{QTimeZone(c.zone)};
        SCOPED_TRACE(std::string(c.zone) + " " + c.dayKey);
        EXPECT_EQ(calendar.dayKey(c.instant), QString::fromLatin1(c.dayKey));
        EXPECT_EQ(calendar.weekday(c.instant), c.weekday);
        EXPECT_EQ(calendar.minuteOfDay(c.instant), c.minuteOfDay);
    }
}

TEST(CalendarTest, StartOfDayAndAddingDaysKeepWallTimeAcrossDaylightSaving) {
    const Calendar berlin{QTimeZone("Europe/Berlin")};
    const Date saturdayNoon = berlin.date(2026, 3, 28, 12, 0).value();
    const Date sundayNoon = berlin.dateByAddingDays(1, saturdayNoon);
    EXPECT_EQ(berlin.format(sundayNoon, QStringLiteral("yyyy-MM-dd HH:mm")), QStringLiteral("2026-03-29 12:00"));
    EXPECT_DOUBLE_EQ(sundayNoon - saturdayNoon, 23 * 3600.0) << "the spring-forward day has 23 hours";
    EXPECT_DOUBLE_EQ(berlin.startOfDay(berlin.dateByAddingDays(1, sundayNoon)) - berlin.startOfDay(sundayNoon), 23 * 3600.0);

    const Calendar newYork{QTimeZone("America/New_York")};
    const Date halloween = newYork.date(2026, 10, 31, 8, 15).value();
    const Date allSaints = newYork.dateByAddingDays(1, halloween);
    EXPECT_DOUBLE_EQ(allSaints - halloween, 25 * 3600.0) << "the fall-back day has 25 hours";
    EXPECT_EQ(newYork.daysBetween(halloween, allSaints), 1);
    EXPECT_EQ(newYork.daysBetween(allSaints, halloween), -1);

    // 02:30 does not exist in Berlin on 2026-03-29: setting it gives the next existing time, adding a day to
    // Saturday's 02:30 moves it forward by the gap.
    const auto inGap = berlin.dateBySettingTime(2, 30, 0, sundayNoon);
    ASSERT_TRUE(inGap.has_value());
    EXPECT_EQ(berlin.format(*inGap, QStringLiteral("HH:mm")), QStringLiteral("03:00"));
    const Date saturdayNight = berlin.date(2026, 3, 28, 2, 30).value();
    EXPECT_EQ(berlin.format(berlin.dateByAddingDays(1, saturdayNight), QStringLiteral("dd HH:mm")), QStringLiteral("29 03:30"));

    // 01:30 occurs twice in New York on 2026-11-01: the first one (still daylight time) is taken.
    const auto repeated = newYork.date(2026, 11, 1, 1, 30);
    ASSERT_TRUE(repeated.has_value());
    EXPECT_EQ(*repeated, utc(2026, 11, 1, 5, 30));
    EXPECT_EQ(newYork.dateByAddingDays(1, halloween.addingTimeInterval(-6 * 3600 - 45 * 60 + 0.25)),
              utc(2026, 11, 1, 5, 30).addingTimeInterval(0.25));
}

struct DaysBetweenCase {
    const char* what;
    const char* zone;
    Date from;
    Date to;
    int days;
};

// Days are counted between local calendar days, whatever the hours between the instants.
TEST(CalendarTest, DaysBetweenCountsLocalCalendarDays) {
    const DaysBetweenCase cases[] = {
        {"the same day, a minute apart", "Europe/Berlin", utc(2026, 3, 28, 23, 0), utc(2026, 3, 28, 23, 1), 0},
        {"across local midnight, a minute apart", "Europe/Berlin", utc(2026, 3, 28, 22, 59), utc(2026, 3, 28, 23, 0), 1},
        {"over the 23-hour day", "Europe/Berlin", utc(2026, 3, 28, 23, 0), utc(2026, 3, 29, 22, 0), 1},
        {"just before the next midnight after it", "Europe/Berlin", utc(2026, 3, 28, 23, 0), utc(2026, 3, 29, 21, 59), 0},
        {"over the 25-hour day, backwards", "America/New_York", utc(2026, 11, 2, 4, 59), utc(2026, 11, 1, 4, 0), 0},
        {"half a second before 1970, in UTC", "UTC", Date::fromSecondsSince1970(-0.5), Date::fromSecondsSince1970(0), 1},
        {"a century and a leap day", "Asia/Tokyo", utc(1970, 1, 1, 0, 0), utc(2070, 1, 1, 0, 0), 36525},
        {"a UTC day that is two local ones", "Pacific/Kiritimati", utc(2026, 6, 1, 9, 0), utc(2026, 6, 1, 11, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Calendar calendar{QTimeZone(c.zone)};
        EXPECT_EQ(calendar.daysBetween(c.from, c.to), c.days);
        EXPECT_EQ(calendar.daysBetween(c.to, c.from), -c.days);
        EXPECT_EQ(calendar.isSameDay(c.from, c.to), c.days == 0);
        // As the local dates give it.
        EXPECT_EQ(calendar.localDate(c.from).daysTo(calendar.localDate(c.to)), c.days);
    }
}

TEST(CalendarTest, DayKeysArePaddedToTheirWidthsAndReadBack) {
    const struct {
        QDate day;
        const char* key;
    } cases[] = {
        {QDate(1, 1, 1), "0001-01-01"},      {QDate(987, 12, 31), "0987-12-31"},  {QDate(2024, 2, 9), "2024-02-09"},
        {QDate(2026, 10, 20), "2026-10-20"}, {QDate(9999, 12, 31), "9999-12-31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Calendar::dayKey(c.day), QLatin1String(c.key));
        EXPECT_EQ(Calendar::parseDayKey(Calendar::dayKey(c.day)), c.day) << c.key;
    }
}

TEST(CalendarTest, ParseDayKeyAcceptsOnlyRealDatesInTheExactForm) {
    EXPECT_EQ(Calendar::parseDayKey(QStringLiteral("2024-02-29")), QDate(2024, 2, 29));
    for (const char* bad : {"2023-02-29", "2024-2-29", "2024-02-29x", "../../etc", "２０２４-02-29", "", "2024/02/29"}) {
        EXPECT_EQ(Calendar::parseDayKey(QString::fromUtf8(bad)), std::nullopt) << bad;
    }
}

TEST(CalendarTest, CurrentFollowsTheInjectedTimeZone) {
    Calendar::setCurrentTimeZoneForTesting("Asia/Tokyo");
    EXPECT_EQ(Calendar::current().timeZone().id(), QByteArray("Asia/Tokyo"));
    EXPECT_EQ(Calendar::current().dayKey(utc(2026, 12, 16, 20, 0)), QStringLiteral("2026-12-17"));
    Calendar::setCurrentTimeZoneForTesting({});
}

TEST(CalendarTest, CurrentFollowsAChangeOfTheSystemZoneWithoutARestart) {
    QTemporaryDir dir;
    const QString link = dir.path() + QStringLiteral("/localtime");
    const Date evening = utc(2026, 12, 16, 20, 0);
    // The link is replaced as a settings tool replaces /etc/localtime.
    const struct {
        const char* zone;
        const char* dayKey;
    } steps[] = {{"Europe/Berlin", "2026-12-16"}, {"Asia/Tokyo", "2026-12-17"}, {"America/New_York", "2026-12-16"}};
    for (const auto& step : steps) {
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/zoneinfo/") + QLatin1String(step.zone), link));
        if (&step == &steps[0]) {
            Calendar::setSystemZoneLinkForTesting(link);
        }
        EXPECT_EQ(Calendar::current().timeZone().id(), QByteArray(step.zone));
        EXPECT_EQ(Calendar::current().dayKey(evening), QLatin1String(step.dayKey)) << step.zone;
    }
    Calendar::setSystemZoneLinkForTesting({});
}

}  // namespace
}  // namespace plumloft
