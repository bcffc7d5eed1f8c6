#include "platform/hotkey/key_code_table.h"

#include <array>
#include <string>

namespace plumloft {
namespace {

struct KeyRow {
    uint32_t keyCode;
    uint32_t keysym;
};

// Letters and digits carry their lower-case ASCII symbols; the rest are the X11 symbols of the same keys.
constexpr std::array kKeys = {
    KeyRow{0x00, 'a'},    KeyRow{0x0B, 'b'},    KeyRow{0x08, 'c'},    KeyRow{0x02, 'd'},    KeyRow{0x0E, 'e'},
    KeyRow{0x03, 'f'},    KeyRow{0x05, 'g'},    KeyRow{0x04, 'h'},    KeyRow{0x22, 'i'},    KeyRow{0x26, 'j'},
    KeyRow{0x28, 'k'},    KeyRow{0x25, 'l'},    KeyRow{0x2E, 'm'},    KeyRow{0x2D, 'n'},    KeyRow{0x1F, 'o'},
    KeyRow{0x23, 'p'},    KeyRow{0x0C, 'q'},    KeyRow{0x0F, 'r'},    KeyRow{0x01, 's'},    KeyRow{0x11, 't'},
    KeyRow{0x20, 'u'},    KeyRow{0x09, 'v'},    KeyRow{0x0D, 'w'},    KeyRow{0x07, 'x'},    KeyRow{0x10, 'y'},
    KeyRow{0x06, 'z'},    KeyRow{0x1D, '0'},    KeyRow{0x12, '1'},    KeyRow{0x13, '2'},    KeyRow{0x14, '3'},
    KeyRow{0x15, '4'},    KeyRow{0x17, '5'},    KeyRow{0x16, '6'},    KeyRow{0x1A, '7'},    KeyRow{0x1C, '8'},
    KeyRow{0x19, '9'},    KeyRow{0x31, 0x0020},  // Space
    KeyRow{0x18, '='},    KeyRow{0x1B, '-'},    KeyRow{0x1E, ']'},    KeyRow{0x21, '['},    KeyRow{0x27, '\''},
    KeyRow{0x29, ';'},    KeyRow{0x2A, '\\'},   KeyRow{0x2B, ','},    KeyRow{0x2C, '/'},    KeyRow{0x2F, '.'},
    KeyRow{0x32, '`'},    KeyRow{0x52, 0xFFB0}, KeyRow{0x53, 0xFFB1}, KeyRow{0x54, 0xFFB2}, KeyRow{0x55, 0xFFB3},
    KeyRow{0x56, 0xFFB4}, KeyRow{0x57, 0xFFB5}, KeyRow{0x58, 0xFFB6}, KeyRow{0x59, 0xFFB7}, KeyRow{0x5B, 0xFFB8},
    KeyRow{0x5C, 0xFFB9}, KeyRow{0x41, 0xFFAE},  // Keypad .
    KeyRow{0x43, 0xFFAA},                        // Keypad *
    KeyRow{0x45, 0xFFAB},                        // Keypad +
    KeyRow{0x4B, 0xFFAF},                        // Keypad /
    KeyRow{0x4E, 0xFFAD},                        // Keypad -
    KeyRow{0x51, 0xFFBD},                        // Keypad =
    KeyRow{0x4C, 0xFF8D},                        // Keypad Enter
    KeyRow{0x47, 0xFF0B},                        // Keypad Clear
    KeyRow{0x24, 0xFF0D},                        // Return
    KeyRow{0x30, 0xFF09},                        // Tab
    KeyRow{0x33, 0xFF08},                        // Delete (backspace)
    KeyRow{0x35, 0xFF1B},                        // Escape
    KeyRow{0x75, 0xFFFF},                        // Forward Delete
    KeyRow{0x73, 0xFF50},                        // Home
    KeyRow{0x77, 0xFF57},                        // End
    KeyRow{0x74, 0xFF55},                        // Page Up
    KeyRow{0x79, 0xFF56},                        // Page Down
    KeyRow{0x72, 0xFF63},                        // Help, where PC keyboards have Insert
    KeyRow{0x7B, 0xFF51}, KeyRow{0x7C, 0xFF53}, KeyRow{0x7E, 0xFF52}, KeyRow{0x7D, 0xFF54},  // arrows
    KeyRow{0x7A, 0xFFBE}, KeyRow{0x78, 0xFFBF}, KeyRow{0x63, 0xFFC0}, KeyRow{0x76, 0xFFC1}, KeyRow{0x60, 0xFFC2},
    KeyRow{0x61, 0xFFC3}, KeyRow{0x62, 0xFFC4}, KeyRow{0x64, 0xFFC5}, KeyRow{0x65, 0xFFC6}, KeyRow{0x6D, 0xFFC7},
    KeyRow{0x67, 0xFFC8}, KeyRow{0x6F, 0xFFC9},  // F1 to F12
};

// The X keysym names, which key bindings and trigger notations write; letters and digits are themselves.
struct KeyName {
    uint32_t keysym;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {0x0020, "space"},     {'=', "equal"},          {'-', "minus"},         {']', "bracketright"},   {'[', "bracketleft"},
    {'\'', "apostrophe"},  {';', "semicolon"},      {'\\', "backslash"},    {',', "comma"},          {'/', "slash"},
    {'.', "period"},       {'`', "grave"},          {0xFFAE, "KP_Decimal"}, {0xFFAA, "KP_Multiply"}, {0xFFAB, "KP_Add"},
    {0xFFAF, "KP_Divide"}, {0xFFAD, "KP_Subtract"}, {0xFFBD, "KP_Equal"},   {0xFF8D, "KP_Enter"},    {0xFF0B, "Clear"},
    {0xFF0D, "Return"},    {0xFF09, "Tab"},         {0xFF08, "BackSpace"},  {0xFF1B, "Escape"},      {0xFFFF, "Delete"},
    {0xFF50, "Home"},      {0xFF57, "End"},         {0xFF55, "Prior"},      {0xFF56, "Next"},        {0xFF63, "Insert"},
    {0xFF51, "Left"},      {0xFF53, "Right"},       {0xFF52, "Up"},         {0xFF54, "Down"},
};

std::optional<std::string> keysymName(uint32_t keysym) {
    if ((keysym >= 'a' && keysym <= 'z') || (keysym >= '0' && keysym <= '9')) {
        return std::string(1, static_cast<char>(keysym));
    }
    if (keysym >= 0xFFB0 && keysym <= 0xFFB9) {
        return "KP_" + std::to_string(keysym - 0xFFB0);
    }
    if (keysym >= 0xFFBE && keysym <= 0xFFC9) {
        return "F" + std::to_string(keysym - 0xFFBE + 1);
    }
    for (const KeyName& entry : kKeyNames) {
        if (entry.keysym == keysym) {
            return std::string(entry.name);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> keysymNameForKeyCode(uint32_t keyCode) {
    const std::optional<uint32_t> keysym = keysymForKeyCode(keyCode);
    return keysym ? keysymName(*keysym) : std::nullopt;
}

std::optional<uint32_t> keysymForKeyCode(uint32_t keyCode) {
    for (const KeyRow& row : kKeys) {
        if (row.keyCode == keyCode) {
            return row.keysym;
        }
    }
    return std::nullopt;
}

std::optional<uint32_t> keyCodeForKeysym(uint32_t keysym) {
    // Upper-case letters are the same keys with Shift.
    if (keysym >= 'A' && keysym <= 'Z') {
        keysym += 'a' - 'A';
    }
    for (const KeyRow& row : kKeys) {
        if (row.keysym == keysym) {
            return row.keyCode;
        }
    }
    return std::nullopt;
}

}  // namespace plumloft
