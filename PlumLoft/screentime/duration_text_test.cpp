#include "PlumLoft/screentime/duration_text.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/foundation/testing/current_locale.h"

namespace plumloft {
namespace {

TEST(DurationTextTest, SpentSecondsAreNeverShownAsNone) {
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {-3, "0m"}, {0, "0m"}, {1, "<1m"}, {29, "<1m"}, {30, "1m"}, {89, "1m"}, {90, "2m"}, {3600, "1h"}, {5430, "1h 31m"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatSpentSeconds(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(DurationTextTest, MinutesInEachForm) {
    const struct {
        qint64 minutes;
        const char* formatted;
        const char* compact;
        const char* approximate;
    } cases[] = {
        {-5, "0m", "0m", "15 minutes"},
        {0, "0m", "0m", "15 minutes"},
        {10, "10m", "10m", "15 minutes"},
        {23, "23m", "23m", "30 minutes"},
        {45, "45m", "45m", "45 minutes"},
        {53, "53m", "53m", "1 hour"},
        {59, "59m", "59m", "1 hour"},
        {60, "1h", "1h", "1 hour"},
        {61, "1h 1m", "1.0h", "1 hour"},
        {90, "1h 30m", "1.5h", "1 hour 30 minutes"},
        {100, "1h 40m", "1.7h", "1 hour 30 minutes"},
        {104, "1h 44m", "1.7h", "1 hour 30 minutes"},
        {105, "1h 45m", "1.8h", "2 hours"},
        {120, "2h", "2h", "2 hours"},
        {150, "2h 30m", "2.5h", "3 hours"},  // 2.5 hours round away from zero
        {200, "3h 20m", "3.3h", "3 hours"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMinutes(c.minutes), QString::fromLatin1(c.formatted)) << c.minutes;
        EXPECT_EQ(compactHoursText(c.minutes), QString::fromLatin1(c.compact)) << c.minutes;
        EXPECT_EQ(approximateDurationText(c.minutes), QString::fromLatin1(c.approximate)) << c.minutes;
    }
}

// The user's locale decides the clock: a 12-hour one keeps its symbols and digits, a 24-hour one writes "21:05".
TEST(DurationTextTest, ClockTextsFollowTheUsersLocale) {
    testing::CurrentTimeZone zone("Europe/Berlin");
    const struct {
        const char* locale;
        int hour;
        int minute;
        const char* clock;
        const char* hourName;  // hourText(hour)
    } cases[] = {
        {"en_US", 9, 0, "9 AM", "9 AM"},    {"en_US", 21, 5, "9:05 PM", "9 PM"}, {"en_US", 0, 30, "12:30 AM", "12 AM"},
        {"en_US", 12, 0, "12 PM", "12 PM"}, {"de_DE", 9, 0, "09:00", "09:00"},   {"de_DE", 21, 5, "21:05", "21:00"},
        {"de_DE", 0, 30, "00:30", "00:00"}, {"ko_KR", 9, 0, "9 오전", "9 AM"},   {"ar_EG", 21, 5, "٩:٠٥ م", "9 PM"},
        {"ja_JP", 21, 5, "21:05", "21:00"},
    };
    for (const auto& c : cases) {
        testing::CurrentLocale locale{QLocale(QString::fromLatin1(c.locale))};
        EXPECT_EQ(clockText(testing::localTime(2024, 5, 20, c.hour, c.minute)), QString::fromUtf8(c.clock)) << c.locale;
        EXPECT_EQ(hourText(c.hour), QString::fromUtf8(c.hourName)) << c.locale;
    }
}

TEST(DurationTextTest, AnHourThatTheSpringChangeSkipsStillHasItsName) {
    testing::CurrentTimeZone zone("Europe/Berlin");
    testing::CurrentLocale locale{QLocale(QStringLiteral("en_US"))};
    ManualRunLoop loop(testing::localTime(2024, 3, 31, 1, 0));
    EXPECT_EQ(hourText(2), "2 AM");
}

TEST(CalendarDaysTest, DaysCountLocalDatesAcrossClockChanges) {
    testing::CurrentTimeZone zone("Europe/Berlin");
    using testing::localTime;
    EXPECT_EQ(calendarDaysBetween(localTime(2024, 5, 20, 23, 59), localTime(2024, 5, 21, 0, 1)), 1);
    EXPECT_EQ(calendarDaysBetween(localTime(2024, 5, 20, 0, 1), localTime(2024, 5, 20, 23, 59)), 0);
    EXPECT_EQ(calendarDaysBetween(localTime(2024, 5, 21, 0, 1), localTime(2024, 5, 20, 23, 59)), -1);
    // Across the spring change the day has 23 hours, yet it is one day.
    EXPECT_EQ(calendarDaysBetween(localTime(2024, 3, 30, 0, 30), localTime(2024, 3, 31, 0, 30)), 1);
    EXPECT_EQ(dateByAddingDays(1, localTime(2024, 3, 30, 12, 0)), localTime(2024, 3, 31, 12, 0));
    EXPECT_EQ(dateByAddingDays(-1, localTime(2024, 10, 28, 0, 30)), localTime(2024, 10, 27, 0, 30));
}

}  // namespace
}  // namespace plumloft
