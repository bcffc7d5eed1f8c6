#pragma once

// The monkey's seeded stream of user actions. A seed gives the same actions in the same order on every machine:
// each step takes the same fixed number of values from a 64-bit Mersenne twister (whose output the C++ standard
// fixes) and reads every choice from them with its own arithmetic, never through the library's distributions.
// The actions are abstract (a click on the n-th of the places that look clickable in the topmost window, a key);
// where they land follows the windows the application has open at that moment.

#include <QString>
#include <array>
#include <cstdint>
#include <random>

namespace plumloft::monkey {

enum class ActionKind : uint8_t {
    clickInk,       // a left click on a place that differs from the window's background: text, a control, an icon
    clickAnywhere,  // a left click anywhere in a window
    doubleClick,    // two quick clicks on a clickable-looking place
    rightClick,
    drag,          // button held from a clickable-looking place to another point of the window
    wheel,         // a few turns of the wheel (vertical or horizontal) over a window
    hover,         // the pointer moves and rests
    key,           // one of the keys a user presses in dialogs and lists
    typeText,      // a short word of letters and digits
    trayClick,     // a plain click on the tray icon: the popover
    trayMenu,      // the tray icon's menu, then one of its entries
    showWindow,    // the show-window hotkey
    sidebarRow,    // one of the main window's sidebar rows
    shortcut,      // one of the application's Ctrl shortcuts
    typePasscode,  // the profile's settings passcode
    clickOutside,  // a click on the bare desktop, which closes popovers
};

// What the monkey drives: the real application, or one page of the gallery (no tray, no hotkey, no sidebar).
enum class Target : uint8_t { application, gallery };

struct Action {
    uint64_t step = 0;
    ActionKind kind = ActionKind::clickInk;
    // Which window: read against the application's windows at the moment, topmost first.
    double window = 0;
    // Where: fractions of the chosen window (or of the clickable places in it), and a second point for drags.
    double x = 0, y = 0, x2 = 0, y2 = 0;
    // Which key, row, shortcut or word, and how many wheel turns.
    uint64_t choice = 0;
    // The rest after the action, in milliseconds.
    int restMs = 0;
};

// The keys `key` presses, in xdotool's names, and the shortcuts of `shortcut`.
const std::array<const char*, 16>& monkeyKeys();
const std::array<const char*, 4>& monkeyShortcuts();

// The letters of a `typeText` action (one to six of them) taken from its choice.
QString wordOf(const Action& action);
const char* kindName(ActionKind kind);

class ActionSource {
public:
    ActionSource(uint64_t seed, Target target);
    Action next();
    uint64_t seed() const { return seed_; }

private:
    uint64_t seed_;
    Target target_;
    std::mt19937_64 engine_;
    uint64_t step_ = 0;
};

// Fractions of [0, 1) from raw 64-bit values: the top 53 bits, as exact as a double holds.
inline double unitFraction(uint64_t value) {
    return static_cast<double>(value >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace plumloft::monkey
