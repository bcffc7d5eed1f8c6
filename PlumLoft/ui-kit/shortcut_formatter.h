#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace plumloft {

// Names of keys and key combinations as stored (virtual key codes by key position, the modifier masks of
// Command 256, Shift 512, Option 2048, Control 4096), and the combinations the show-window hotkey refuses.
// Shown with this desktop's key names: Control is Ctrl, Option is Alt and Command is Super, the key the hotkey
// grabs for it. Pure functions.
namespace ShortcutFormatter {

struct ModifierPart {
    uint32_t mask;
    QString name;
    // The symbol the analytics property carries, the same on every platform.
    QString analyticsSymbol;
};

// The modifiers set in `mask`, in the fixed order Control, Option, Shift, Command.
std::vector<ModifierPart> modifierParts(uint32_t mask);
// "A", "Space", "Keypad 5", "←", "F12", …; "Key <code>" for a key without a name.
QString keyName(uint32_t keyCode);
// "Alt+Shift+S", "Ctrl+Shift+Z".
QString displayString(uint32_t keyCode, uint32_t mask);
// "Alt + Shift + S".
QString spokenString(uint32_t keyCode, uint32_t mask);
// The combination as the analytics property "shortcut" names it on every platform: the modifier symbols in
// display order, then the key name.
QString analyticsString(uint32_t keyCode, uint32_t mask);
// What the recorder says of a key pressed without a modifier.
QString missingModifierMessage();
// Why the combination may not be used, or none when it may: arrow keys, function keys, system shortcuts.
std::optional<QString> validationMessage(uint32_t keyCode, uint32_t mask);

}  // namespace ShortcutFormatter
}  // namespace plumloft
