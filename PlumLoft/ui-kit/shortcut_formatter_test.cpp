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
        {1, kOption | kShift, "\u2325\u21E7S", "Option + Shift + S"},
        {6, kShift | kCommand, "\u21E7\u2318Z", "Shift + Command + Z"},
        {50, kCommand, "\u2318Key 50", "Command + Key 50"},
        {40, kCommand | kControl | kOption | kShift, "\u2303\u2325\u21E7\u2318K", "Control + Option + Shift + Command + K"},
        {49, kControl, "\u2303Space", "Control + Space"},
        {87, kOption, "\u2325Keypad 5", "Option + Keypad 5"},
        {117, kCommand, "\u2318Forward Delete", "Command + Forward Delete"},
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
        {12, kCommand, "\u2318Q is a system shortcut. Choose another."},
        {6, kShift | kCommand, "\u21E7\u2318Z is a system shortcut. Choose another."},
        {49, kCommand, "\u2318Space is a system shortcut. Choose another."},
        {12, kOption | kCommand, nullptr},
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

}  // namespace
}  // namespace plumloft
