#pragma once

// Keys, shortcuts and pointer cursors as views see them.

#include <QString>
#include <cstdint>

namespace plumloft::viewkit {

enum class Key : uint16_t {
    Character,  // a printable key; see KeyPress::text / KeyboardShortcut::character
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    Space,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
};

namespace modifiers {
inline constexpr uint8_t none = 0, shift = 1, control = 2, option = 4, command = 8;
}
using Modifiers = uint8_t;

// A key press routed to the focused view and then to keyboard shortcuts. `text` is the character typed, if any.
struct KeyPress {
    Key key = Key::Character;
    QString text;
    Modifiers modifiers = modifiers::none;

    static KeyPress character(QString text, Modifiers mods = modifiers::none) { return {Key::Character, std::move(text), mods}; }
    static KeyPress special(Key key, Modifiers mods = modifiers::none) { return {key, QString(), mods}; }
};

// A key with modifiers that runs a button's action while the button's window or sheet is the front one.
// The command modifier is the Control key on Linux keyboards; the Qt host maps it.
struct KeyboardShortcut {
    Key key = Key::Character;
    QString character;  // lower case, for Key::Character
    Modifiers modifiers = modifiers::command;

    static KeyboardShortcut of(QString character, Modifiers mods = modifiers::command) {
        return {Key::Character, character.toLower(), mods};
    }
    static KeyboardShortcut of(Key key, Modifiers mods = modifiers::command) { return {key, QString(), mods}; }
    // Return without modifiers: the window's or sheet's default button.
    static KeyboardShortcut defaultAction() { return {Key::Return, QString(), modifiers::none}; }
    // Escape without modifiers: the cancel button.
    static KeyboardShortcut cancelAction() { return {Key::Escape, QString(), modifiers::none}; }

    bool matches(const KeyPress& press) const;
    bool operator==(const KeyboardShortcut&) const = default;
};

enum class CursorShape : uint8_t { Arrow, PointingHand, IBeam, ResizeLeftRight, ResizeUpDown, OpenHand };

}  // namespace plumloft::viewkit
