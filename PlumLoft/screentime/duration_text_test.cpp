#include "PlumLoft/screentime/duration_text.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "PlumLoft/screentime/calendar_days.h"
#include "PlumLoft/screentime/testing/screen_time_fixture.h"

namespace plumloft {
namespace {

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

TEST(DurationTextTest, ClockTexts) {
    testing::CurrentTimeZone zone("Europe/Berlin");
    EXPECT_EQ(clockText(testing::localTime(2024, 5, 20, 9, 0)), "9 AM");
    EXPECT_EQ(clockText(testing::localTime(2024, 5, 20, 21, 5)), "9:05 PM");
    EXPECT_EQ(clockText(testing::localTime(2024, 5, 20, 0, 30)), "12:30 AM");
    EXPECT_EQ(hourText(21), "9 PM");
    EXPECT_EQ(hourText(0), "12 AM");
    EXPECT_EQ(hourText(12), "12 PM");
    // The hour that the spring change skips still has its name.
    ManualRunLoop loop(testing::localTime(2024, 3, 31, 1, 0));
    EXPECT_EQ(hourText(2), "2 AM");
}

TEST(DurationTextTest, ClockTextsTakeTheirSymbolsAndDigitsFromTheUsersLocale) {
    testing::CurrentTimeZone zone("Europe/Berlin");
    const QLocale previous;
    const struct {
        const char* locale;
        int hour;
        int minute;
        const char* text;
    } cases[] = {
        {"en_US", 9, 0, "9 AM"},   {"en_US", 0, 30, "12:30 AM"}, {"ja_JP", 21, 5, "9:05 午後"},
        {"ko_KR", 9, 0, "9 오전"}, {"ar_EG", 21, 5, "٩:٠٥ م"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(clockText(testing::localTime(2024, 5, 20, c.hour, c.minute)), QString::fromUtf8(c.text)) << c.locale;
    }
    QLocale::setDefault(previous);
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
