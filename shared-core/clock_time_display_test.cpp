#include "shared-core/clock_time_display.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include "platform/foundation/calendar.h"
#include "platform/foundation/notification_center.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using Style = ClockTimeDisplay::TwelveHourStyle;

TEST(ClockTimeDisplayTest, MinuteTextsOnBothClocksAndInEveryStyle) {
    struct Case {
        int minute;
        bool use24Hour;
        Style style;
        const char* text;
    };
    const Case cases[] = {
        {0, true, Style::compactLowercase, "00:00"},
        {545, true, Style::spacedUppercase, "09:05"},
        {1439, true, Style::bare, "23:59"},
        {1440, true, Style::bare, "00:00"},
        {-60, true, Style::bare, "23:00"},
        {0, false, Style::compactLowercase, "12am"},
        {540, false, Style::compactLowercase, "9am"},
        {570, false, Style::compactLowercase, "9:30am"},
        {720, false, Style::compactLowercase, "12pm"},
        {780, false, Style::compactLowercase, "1pm"},
        {1439, false, Style::compactLowercase, "11:59pm"},
        {540, false, Style::spacedUppercase, "9 AM"},
        {1230, false, Style::spacedUppercase, "8:30 PM"},
        {570, false, Style::bare, "9:30"},
        {780, false, Style::bare, "1"},
        {1441, false, Style::spacedUppercase, "12:01 AM"},
        {-1, false, Style::spacedUppercase, "11:59 PM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClockTimeDisplay::text(c.minute, c.style, c.use24Hour), QString::fromLatin1(c.text)) << c.minute;
    }
}

TEST(ClockTimeDisplayTest, HourMinuteAndDateTexts) {
    EXPECT_EQ(ClockTimeDisplay::text(0, 5, Style::compactLowercase, false), QStringLiteral("12:05am"));
    EXPECT_EQ(ClockTimeDisplay::text(12, 0, Style::spacedUppercase, false), QStringLiteral("12 PM"));
    EXPECT_EQ(ClockTimeDisplay::text(23, 7, Style::bare, true), QStringLiteral("23:07"));

    // The calendar's zone decides the hour: one instant, two zones, and a daylight-saving day in each.
    const Calendar utc{QTimeZone::utc()};
    const Calendar berlin{QTimeZone("Europe/Berlin")};
    const Calendar newYork{QTimeZone("America/New_York")};
    const Date afterJump = utc.date(2026, 3, 29, 1, 30).value();  // 03:30 in Berlin, just after the gap
    EXPECT_EQ(ClockTimeDisplay::text(afterJump, berlin, Style::spacedUppercase, true), QStringLiteral("03:30"));
    EXPECT_EQ(ClockTimeDisplay::text(afterJump, newYork, Style::spacedUppercase, false), QStringLiteral("9:30 PM"));
    const Date secondOneThirty = utc.date(2026, 11, 1, 6, 30).value();
    EXPECT_EQ(ClockTimeDisplay::text(secondOneThirty, newYork, Style::compactLowercase, false), QStringLiteral("1:30am"));

    EXPECT_EQ(ClockTimeDisplay::rangeText(540, 1020, Style::compactLowercase, QStringLiteral("-"), false),
              QStringLiteral("9am-5pm"));
}

TEST(ClockTimeDisplayTest, ClockPreferenceOfExplicitLocales) {
    for (const char* name : {"de_DE", "en_GB", "ja_JP", "fr_FR", "C"}) {
        EXPECT_TRUE(ClockTimeDisplay::uses24HourClock(QLocale(QString::fromLatin1(name)))) << name;
    }
    for (const char* name : {"en_US", "en_AU", "ko_KR"}) {
        EXPECT_FALSE(ClockTimeDisplay::uses24HourClock(QLocale(QString::fromLatin1(name)))) << name;
    }
}

TEST(ClockTimeDisplayTest, CurrentLocalePreferenceFollowsLocaleChanges) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_FALSE(ClockTimeDisplay::uses24HourClock());
    EXPECT_EQ(ClockTimeDisplay::text(540, Style::spacedUppercase), QStringLiteral("9 AM"));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_TRUE(ClockTimeDisplay::uses24HourClock());
    EXPECT_EQ(ClockTimeDisplay::text(540, Style::spacedUppercase), QStringLiteral("09:00"));
    // The change notification drops the cached answer, so it is recomputed.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(ClockTimeDisplay::kCurrentLocaleDidChangeNotification));
    EXPECT_TRUE(ClockTimeDisplay::uses24HourClock());
    QLocale::setDefault(saved);
}

}  // namespace
}  // namespace plumloft
