#include "PlumLoft/ui-kit/shortcut_formatter.h"

#include <QStringList>
#include <array>
#include <utility>

namespace plumloft::ShortcutFormatter {
namespace {

struct KeyNameRow {
    uint32_t keyCode;
    const char* name;
};

// The named keys, by their virtual key codes on the ANSI layout.
constexpr std::array kKeyNames = {
    KeyNameRow{0, "A"},
    KeyNameRow{11, "B"},
    KeyNameRow{8, "C"},
    KeyNameRow{2, "D"},
    KeyNameRow{14, "E"},
    KeyNameRow{3, "F"},
    KeyNameRow{5, "G"},
    KeyNameRow{4, "H"},
    KeyNameRow{34, "I"},
    KeyNameRow{38, "J"},
    KeyNameRow{40, "K"},
    KeyNameRow{37, "L"},
    KeyNameRow{46, "M"},
    KeyNameRow{45, "N"},
    KeyNameRow{31, "O"},
    KeyNameRow{35, "P"},
    KeyNameRow{12, "Q"},
    KeyNameRow{15, "R"},
    KeyNameRow{1, "S"},
    KeyNameRow{17, "T"},
    KeyNameRow{32, "U"},
    KeyNameRow{9, "V"},
    KeyNameRow{13, "W"},
    KeyNameRow{7, "X"},
    KeyNameRow{16, "Y"},
    KeyNameRow{6, "Z"},
    KeyNameRow{29, "0"},
    KeyNameRow{18, "1"},
    KeyNameRow{19, "2"},
    KeyNameRow{20, "3"},
    KeyNameRow{21, "4"},
    KeyNameRow{23, "5"},
    KeyNameRow{22, "6"},
    KeyNameRow{26, "7"},
    KeyNameRow{28, "8"},
    KeyNameRow{25, "9"},
    KeyNameRow{49, "Space"},
    KeyNameRow{82, "Keypad 0"},
    KeyNameRow{83, "Keypad 1"},
    KeyNameRow{84, "Keypad 2"},
    KeyNameRow{85, "Keypad 3"},
    KeyNameRow{86, "Keypad 4"},
    KeyNameRow{87, "Keypad 5"},
    KeyNameRow{88, "Keypad 6"},
    KeyNameRow{89, "Keypad 7"},
    KeyNameRow{91, "Keypad 8"},
    KeyNameRow{92, "Keypad 9"},
    KeyNameRow{65, "Keypad ."},
    KeyNameRow{67, "Keypad *"},
    KeyNameRow{69, "Keypad +"},
    KeyNameRow{75, "Keypad /"},
    KeyNameRow{78, "Keypad -"},
    KeyNameRow{81, "Keypad ="},
    KeyNameRow{76, "Keypad Enter"},
    KeyNameRow{71, "Keypad Clear"},
    KeyNameRow{36, "Return"},
    KeyNameRow{48, "Tab"},
    KeyNameRow{51, "Backspace"},
    KeyNameRow{53, "Escape"},
    KeyNameRow{117, "Delete"},
    KeyNameRow{123, "\u2190"},
    KeyNameRow{124, "\u2192"},
    KeyNameRow{126, "\u2191"},
    KeyNameRow{125, "\u2193"},
    KeyNameRow{122, "F1"},
    KeyNameRow{120, "F2"},
    KeyNameRow{99, "F3"},
    KeyNameRow{118, "F4"},
    KeyNameRow{96, "F5"},
    KeyNameRow{97, "F6"},
    KeyNameRow{98, "F7"},
    KeyNameRow{100, "F8"},
    KeyNameRow{101, "F9"},
    KeyNameRow{109, "F10"},
    KeyNameRow{103, "F11"},
    KeyNameRow{111, "F12"},
};

constexpr uint32_t kControl = 4096;
constexpr uint32_t kOption = 2048;
constexpr uint32_t kShift = 512;
constexpr uint32_t kCommand = 256;

constexpr std::array<uint32_t, 4> kArrowKeys = {123, 124, 126, 125};
constexpr std::array<uint32_t, 12> kFunctionKeys = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111};
// (key code, mask): the desktop's own combinations for copy, paste, cut, undo, redo, select all, quit, close,
// hide a window, switch windows and switch the input source. Grabbing one of them system-wide would take it from
// every other program.
constexpr std::array<std::pair<uint32_t, uint32_t>, 11> kReservedCombos = {{{8, kControl},
                                                                            {9, kControl},
                                                                            {7, kControl},
                                                                            {6, kControl},
                                                                            {6, kShift | kControl},
                                                                            {0, kControl},
                                                                            {12, kControl},
                                                                            {13, kControl},
                                                                            {4, kCommand},
                                                                            {48, kOption},
                                                                            {49, kCommand}}};

template <typename Range, typename Value>
bool contains(const Range& range, const Value& value) {
    for (const auto& entry : range) {
        if (entry == value) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<ModifierPart> modifierParts(uint32_t mask) {
    // The stored masks keep their design names; on this desktop Command is the Super key.
    static const std::array<ModifierPart, 4> kTable = {ModifierPart{kControl, QStringLiteral("Ctrl"), QStringLiteral("\u2303")},
                                                       ModifierPart{kOption, QStringLiteral("Alt"), QStringLiteral("\u2325")},
                                                       ModifierPart{kShift, QStringLiteral("Shift"), QStringLiteral("\u21E7")},
                                                       ModifierPart{kCommand, QStringLiteral("Super"), QStringLiteral("\u2318")}};
    std::vector<ModifierPart> parts;
    for (const ModifierPart& part : kTable) {
        if (mask & part.mask) {
            parts.push_back(part);
        }
    }
    return parts;
}

QString keyName(uint32_t keyCode) {
    for (const KeyNameRow& row : kKeyNames) {
        if (row.keyCode == keyCode) {
            return QString::fromUtf8(row.name);
        }
    }
    return QStringLiteral("Key ") + QString::number(keyCode);
}

QString displayString(uint32_t keyCode, uint32_t mask) {
    QStringList parts;
    for (const ModifierPart& part : modifierParts(mask)) {
        parts << part.name;
    }
    parts << keyName(keyCode);
    return parts.join(QLatin1Char('+'));
}

QString spokenString(uint32_t keyCode, uint32_t mask) {
    QStringList words;
    for (const ModifierPart& part : modifierParts(mask)) {
        words << part.name;
    }
    words << keyName(keyCode);
    return words.join(QStringLiteral(" + "));
}

QString analyticsString(uint32_t keyCode, uint32_t mask) {
    QString text;
    for (const ModifierPart& part : modifierParts(mask)) {
        text += part.analyticsSymbol;
    }
    return text + keyName(keyCode);
}

QString missingModifierMessage() {
    return QStringLiteral("Add Ctrl, Alt, Shift or Super to the shortcut.");
}

std::optional<QString> validationMessage(uint32_t keyCode, uint32_t mask) {
    if (contains(kArrowKeys, keyCode)) {
        return QStringLiteral("Arrow key shortcuts aren't supported. Try a different key.");
    }
    if (contains(kFunctionKeys, keyCode)) {
        return QStringLiteral("Function key shortcuts can be unreliable. Try a letter or number key.");
    }
    if (contains(kReservedCombos, std::pair{keyCode, mask})) {
        return displayString(keyCode, mask) + QStringLiteral(" is a system shortcut. Choose another.");
    }
    return std::nullopt;
}

}  // namespace plumloft::ShortcutFormatter
