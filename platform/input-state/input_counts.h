#pragma once

#include <QtGlobal>
#include <algorithm>

namespace plumloft {

// Counters of the user's input events: cumulative totals as the input-state service reports them, or the
// increase between two readings. Only differences carry meaning; the totals start anywhere.
struct InputCounts {
    qint64 keys = 0;       // key presses, modifier keys left out
    qint64 modifiers = 0;  // presses of modifier keys (Shift, Control, Alt, Super, ...)
    qint64 clicks = 0;     // pointer-button presses
    qint64 scrolls = 0;    // scroll-wheel steps
    qint64 moves = 0;      // pointer moves and drags

    // What each counter rose by since `earlier`; a counter that went back (a restarted source) gives 0.
    InputCounts increaseSince(const InputCounts& earlier) const {
        return {std::max<qint64>(0, keys - earlier.keys), std::max<qint64>(0, modifiers - earlier.modifiers),
                std::max<qint64>(0, clicks - earlier.clicks), std::max<qint64>(0, scrolls - earlier.scrolls),
                std::max<qint64>(0, moves - earlier.moves)};
    }
    InputCounts& operator+=(const InputCounts& other) {
        keys += other.keys;
        modifiers += other.modifiers;
        clicks += other.clicks;
        scrolls += other.scrolls;
        moves += other.moves;
        return *this;
    }

    bool operator==(const InputCounts&) const = default;
};

}  // namespace plumloft
