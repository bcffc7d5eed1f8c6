#include "PlumLoftMacCore/block_stats.h"

#include <limits>

namespace plumloft {
namespace {

// Goals above this are too large to count down against.
constexpr qint64 kLargestCountedGoal = 998;

BlockStats withText(std::vector<OpenSlot> slots, const QString& text) {
    return {std::move(slots), text, text, std::nullopt};
}

}  // namespace

BlockStats BlockStats::make(qint64 used, qint64 goal, qint64 streak, bool onlyWhenExhausted, bool hidesOpens, bool hidesStreak) {
    const QString plainOpens = QStringLiteral("Opens: %1").arg(used);
    BlockStats stats;
    if (goal < 1) {
        if (!onlyWhenExhausted && !hidesOpens) {
            stats = withText({}, plainOpens);
        }
    } else if (hidesOpens) {
        // nothing
    } else if (goal > kLargestCountedGoal) {
        if (!onlyWhenExhausted) {
            stats = withText({}, plainOpens);
        }
    } else {
        // The difference saturates: a used count far below zero must not overflow it.
        qint64 left = 0;
        if (__builtin_sub_overflow(goal, used, &left)) {
            left = std::numeric_limits<qint64>::max();
        }
        const auto slots = OpensGauge::visibleSlots(OpensGauge::make(goal, static_cast<double>(used)).slots);
        if (onlyWhenExhausted) {
            if (left < 1) {
                stats = withText(slots, QStringLiteral("No opens left"));
            }
        } else if (left >= 0) {
            stats = {slots, QStringLiteral("%1 left").arg(left), QStringLiteral("%1 of %2 opens left").arg(left).arg(goal),
                     std::nullopt};
        } else {
            stats = withText(slots, QStringLiteral("Opens: %1 (+%2)").arg(used).arg(used - goal));
        }
    }
    if (streak >= 1 && !hidesStreak) {
        stats.streakDays = streak;
    }
    return stats;
}

std::optional<QString> BlockStats::streakText() const {
    if (!streakDays) {
        return std::nullopt;
    }
    return *streakDays == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(*streakDays);
}

}  // namespace plumloft
