#include "PlumLoftMacCore/time_window_text.h"

#include <gtest/gtest.h>

#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

TEST(TimeWindowTextTest, TimeTexts) {
    struct Case {
        int start;
        int end;
        bool use24Hour;
        const char* text;
    };
    const Case cases[] = {
        {0, 1440, false, "All day"},
        {0, 1439, true, "All day"},
        {1, 1440, false, "12:01 AM \u2013 12 AM"},
        {540, 1020, false, "9 AM \u2013 5 PM"},
        {540, 1020, true, "09:00 \u2013 17:00"},
        {1320, 480, false, "10 PM \u2013 8 AM"},
        {0, 1438, true, "00:00 \u2013 23:58"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeWindowText::timeText(testWindow(c.start, c.end), c.use24Hour), QString::fromUtf8(c.text))
            << c.start << "-" << c.end;
    }
}

TEST(TimeWindowTextTest, DaysTexts) {
    EXPECT_EQ(TimeWindowText::daysText(DayFlags::weekdays), QStringLiteral("M, T, W, Th, F"));
    EXPECT_EQ(TimeWindowText::daysText(DayFlags(uint8_t{65})), QStringLiteral("Su, Sa"));
    EXPECT_EQ(TimeWindowText::daysText(DayFlags::everyDay), QStringLiteral("Every day"));
    EXPECT_EQ(TimeWindowText::daysText(DayFlags(uint8_t{255})), QStringLiteral("Su, M, T, W, Th, F, Sa"))
        << "the spare bit makes it a different set than every day";
    EXPECT_EQ(TimeWindowText::daysText(DayFlags()), QString());
}

}  // namespace
}  // namespace plumloft
