#include "PlumLoft/ui-kit/shortcut_formatter.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

constexpr uint32_t kCommand = 256, kShift = 512, kOption = 2048, kControl = 4096;

TEST(ShortcutFormatterTest, NamesKeysAndCombinationsInTheFixedModifierOrder) {
    struct Case {
        uint32_t keyCode;
        uint32_t mask;
        const char* display;
        const char* spoken;
    };
    const Case cases[] = {
        {1, kOption | kShift, "Alt+Shift+S", "Alt + Shift + S"},
        {6, kShift | kControl, "Ctrl+Shift+Z", "Ctrl + Shift + Z"},
        {50, kCommand, "Super+Key 50", "Super + Key 50"},
        {40, kCommand | kControl | kOption | kShift, "Ctrl+Alt+Shift+Super+K", "Ctrl + Alt + Shift + Super + K"},
        {49, kControl, "Ctrl+Space", "Ctrl + Space"},
        {87, kOption, "Alt+Keypad 5", "Alt + Keypad 5"},
        {51, kControl, "Ctrl+Backspace", "Ctrl + Backspace"},
        {117, kCommand, "Super+Delete", "Super + Delete"},
        {126, 0, "\u2191", "\u2191"},
        {111, 0, "F12", "F12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutFormatter::displayString(c.keyCode, c.mask), QString::fromUtf8(c.display)) << c.keyCode;
        EXPECT_EQ(ShortcutFormatter::spokenString(c.keyCode, c.mask), QString::fromUtf8(c.spoken)) << c.keyCode;
    }
}

TEST(ShortcutFormatterTest, RefusesArrowsFunctionKeysAndSystemShortcutsInThatOrder) {
    struct Case {
        uint32_t keyCode;
        uint32_t mask;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {123, kControl, "Arrow key shortcuts aren't supported. Try a different key."},
        {96, kOption, "Function key shortcuts can be unreliable. Try a letter or number key."},
        {12, kControl, "Ctrl+Q is a system shortcut. Choose another."},
        {8, kControl, "Ctrl+C is a system shortcut. Choose another."},
        {6, kShift | kControl, "Ctrl+Shift+Z is a system shortcut. Choose another."},
        {48, kOption, "Alt+Tab is a system shortcut. Choose another."},
        {49, kCommand, "Super+Space is a system shortcut. Choose another."},
        {4, kCommand, "Super+H is a system shortcut. Choose another."},
        // Only the exact combination is the desktop's.
        {12, kOption | kControl, nullptr},
        {12, kCommand, nullptr},
        {8, kCommand, nullptr},
        {0, kShift, nullptr},
        {50, kCommand, nullptr},
    };
    for (const Case& c : cases) {
        const auto message = ShortcutFormatter::validationMessage(c.keyCode, c.mask);
        if (c.message) {
            EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.keyCode;
        } else {
            EXPECT_FALSE(message) << c.keyCode;
        }
    }
}

// The analytics property keeps the symbols every platform sends, whatever the desktop shows.
TEST(ShortcutFormatterTest, TheAnalyticsNameIsTheSameOnEveryPlatform) {
    EXPECT_EQ(ShortcutFormatter::analyticsString(1, kOption | kShift), QStringLiteral("\u2325\u21E7S"));
    EXPECT_EQ(ShortcutFormatter::analyticsString(40, kControl | kCommand), QStringLiteral("\u2303\u2318K"));
}

}  // namespace
}  // namespace plumloft
