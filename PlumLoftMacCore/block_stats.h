#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "shared-core/opens_gauge.h"

namespace plumloft {

// The opens and streak figures that accompany a block: gauge slots, a short opens text with a longer spoken
// form, and the streak in days.
struct BlockStats {
    std::vector<OpenSlot> slots;  // at most ten; empty when no gauge is drawn
    std::optional<QString> opensText;
    std::optional<QString> opensAccessibilityText;
    std::optional<qint64> streakDays;  // present only from one day up

    static BlockStats make(qint64 used, qint64 goal, qint64 streak, bool onlyWhenExhausted, bool hidesOpens, bool hidesStreak);
    // "1 day", "12 days"; absent without a streak.
    std::optional<QString> streakText() const;
    bool isEmpty() const { return !opensText && !streakDays; }
    friend bool operator==(const BlockStats&, const BlockStats&) = default;
};

}  // namespace plumloft
