#include "PlumLoft/ui-kit/kit_texts.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/app_config.h"

namespace plumloft {
namespace {

TEST(KitTextsTest, CountdownsReadMinutesAndSecondsThenHours) {
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {
        {-5, "0:00"}, {0, "0:00"}, {59, "0:59"}, {61, "1:01"}, {3599, "59:59"}, {3600, "1:00:00"}, {25 * 3600 + 61, "25:01:01"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatCountdown(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(KitTextsTest, APickerShowsTheSelectedOptionOrNothing) {
    const QStringList options{QStringLiteral("15 seconds"), QStringLiteral("30 seconds")};
    EXPECT_EQ(menuPickerCurrentText(options, 1), QStringLiteral("30 seconds"));
    EXPECT_EQ(menuPickerCurrentText(options, -1), QString());
    EXPECT_EQ(menuPickerCurrentText(options, 2), QString());
    EXPECT_EQ(menuPickerCurrentText({}, 0), QString());
}

TEST(KitTextsTest, StreaksAndCaps) {
    EXPECT_FALSE(showsStreak(0));
    EXPECT_FALSE(showsStreak(-3));
    EXPECT_TRUE(showsStreak(1));
    EXPECT_EQ(streakCountText(12), QStringLiteral("12d"));
    EXPECT_EQ(streakAccessibilityLabel(1), QStringLiteral("1 day streak"));
    EXPECT_EQ(capsText(QStringLiteral("Today")), QStringLiteral("TODAY"));
}

TEST(AppConfigTest, HexTextGivesItsColour) {
    const struct {
        const char* text;
        int red, green, blue;
    } cases[] = {
        {"#6672ff", 0x66, 0x72, 0xff},
        {"6672FF", 0x66, 0x72, 0xff},
        {" #6672ff\n", 0x66, 0x72, 0xff},
        {"#FFF", 0, 15, 255},  // three digits are not expanded: 0x000FFF
        {"#12345678", 0x34, 0x56, 0x78},
        {"zzzzzz", 0, 0, 0},
        {"", 0, 0, 0},
        {"12G456", 0, 0, 0x12},
        {"##123456", 0x12, 0x34, 0x56},
        {"0x1234", 0, 0x12, 0x34},
    };
    for (const auto& c : cases) {
        const QColor color = colorFromHex(QString::fromLatin1(c.text), 0.5).qcolor();
        EXPECT_EQ(color.red(), c.red) << c.text;
        EXPECT_EQ(color.green(), c.green) << c.text;
        EXPECT_EQ(color.blue(), c.blue) << c.text;
        EXPECT_NEAR(color.alphaF(), 0.5, 0.003) << c.text;
    }
}

TEST(AppConfigTest, TheThemeIsDarkWithFixedFonts) {
    const AppConfig theme;
    EXPECT_FALSE(*theme.darkMode);
    EXPECT_EQ(*theme.lightGrayColor, *theme.grayColor);
    EXPECT_EQ(theme.mainThemeForegroundColor->qcolor(), QColor(0x66, 0x72, 0xff));
    EXPECT_EQ(theme.mainThemeBackgroundColor->qcolor(), QColor(0x1d, 0x1d, 0x1d));
    EXPECT_EQ(theme.boldLargeFont.faceName(), QStringLiteral("Outfit-Medium")) << "the Medium face";
    EXPECT_EQ(theme.boldLargeFont.size(), 16);
    EXPECT_EQ(theme.italicMediumFont.faceName(), QStringLiteral("Rubik-MediumItalic"));
    EXPECT_NEAR(theme.mainThemeAccentColor->qcolor().greenF(), 0.94, 0.003);
}

}  // namespace
}  // namespace plumloft
