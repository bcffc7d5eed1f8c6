#pragma once

// Keys, shortcuts and pointer cursors as views see them.

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>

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
    // The keypad's Clear key (the 5 with Num Lock off on PC keyboards).
    Clear,
    // Function keys, in order: Key(int(Key::F1) + n - 1) is Fn.
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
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
    // Typed on the numeric keypad (its digits and operators come as characters, its Enter as Return).
    bool keypad = false;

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

// Where a drag is, in the coordinates of the view that has the gesture (its top-left corner is 0, 0).
struct DragValue {
    QPointF startLocation;
    QPointF location;
    // location − startLocation.
    QSizeF translation;
};

// A press that moves: `onChanged` runs once the pointer has moved `minimumDistance` points from where it was
// pressed (at once when it is 0) and on every move after, `onEnded` when it is released. A drag is not a
// click: the buttons and tap actions under it do not run. Attach with `view.gesture(...)`:
//   .gesture(DragGesture(0).onChanged([=](const DragValue& v) { value.set(v.location.x() / width); }))
class DragGesture {
public:
    explicit DragGesture(double minimumDistance = 10) : minimumDistance_(minimumDistance) {}
    DragGesture onChanged(std::function<void(const DragValue&)> action) const {
        DragGesture copy = *this;
        copy.changed_ = std::move(action);
        return copy;
    }
    DragGesture onEnded(std::function<void(const DragValue&)> action) const {
        DragGesture copy = *this;
        copy.ended_ = std::move(action);
        return copy;
    }
    double minimumDistance() const { return minimumDistance_; }
    const std::function<void(const DragValue&)>& changed() const { return changed_; }
    const std::function<void(const DragValue&)>& ended() const { return ended_; }

private:
    double minimumDistance_;
    std::function<void(const DragValue&)> changed_;
    std::function<void(const DragValue&)> ended_;
};

enum class CursorShape : uint8_t { Arrow, PointingHand, IBeam, ResizeLeftRight, ResizeUpDown, OpenHand };

}  // namespace plumloft::viewkit
