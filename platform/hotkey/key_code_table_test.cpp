#include "platform/hotkey/key_code_table.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(KeyCodeTableTest, MapsStoredKeyCodesToKeySymbols) {
    struct Case {
        uint32_t keyCode;
        std::optional<uint32_t> keysym;
    };
    const Case cases[] = {
        {1, 's'},  // the default combination's key
        {0, 'a'},
        {6, 'z'},
        {16, 'y'},
        {29, '0'},
        {25, '9'},
        {36, 0xFF0D},        // Return
        {48, 0xFF09},        // Tab
        {49, 0x20},          // Space
        {51, 0xFF08},        // Delete is BackSpace
        {53, 0xFF1B},        // Escape
        {117, 0xFFFF},       // Forward Delete is Delete
        {50, '`'},           // a key without a name in the formatter still has a symbol
        {122, 0xFFBE},       // F1
        {111, 0xFFC9},       // F12
        {123, 0xFF51},       // left arrow
        {126, 0xFF52},       // up arrow
        {76, 0xFF8D},        // keypad Enter
        {10, std::nullopt},  // ISO section key: no US symbol
        {1000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keysymForKeyCode(c.keyCode), c.keysym) << c.keyCode;
    }
}

TEST(KeyCodeTableTest, KeySymbolsMapBackToTheSameCode) {
    for (uint32_t code = 0; code < 128; ++code) {
        if (const auto keysym = keysymForKeyCode(code)) {
            EXPECT_EQ(keyCodeForKeysym(*keysym), code) << code;
        }
    }
    EXPECT_EQ(keyCodeForKeysym('S'), 1u) << "upper case is the same key";
    EXPECT_FALSE(keyCodeForKeysym(0xFFE9)) << "Alt alone is no key of a combination";
}

}  // namespace
}  // namespace plumloft
