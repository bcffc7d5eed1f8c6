#include "shared-core/replace_prompt_rule.h"

#include <QDateTime>
#include <QTimeZone>
#include <bit>
#include <limits>

namespace plumloft::ReplacePromptRule {
namespace {

constexpr quint64 kHistoryMask = (quint64{1} << historyDays) - 1;
constexpr qint64 kLastBit = historyDays - 1;

// How many days `later` is after `earlier`; absent when the difference leaves the 64-bit range.
std::optional<qint64> daysAfter(qint64 later, qint64 earlier) {
    qint64 difference = 0;
    if (__builtin_sub_overflow(later, earlier, &difference)) {
        return std::nullopt;
    }
    return difference;
}

bool isMarked(qint64 day, const MarkedDays& history) {
    const auto k = daysAfter(history.lastDay, day);
    return k && *k >= 0 && *k <= kLastBit && (history.bits >> *k) & 1u;
}

}  // namespace

bool answerCooldownElapsed(std::optional<double> secondsSinceLastAnswer) {
    return !secondsSinceLastAnswer || *secondsSinceLastAnswer >= answerCooldownSeconds;
}

bool shouldPrompt(const Input& input) {
    if (!input.enabled || !input.atKivo || !input.windowOpen || input.maxPromptsPerDay == disabledPromptCap || input.doneToday ||
        input.promptPending || input.promptsToday >= input.maxPromptsPerDay) {
        return false;
    }
    if (input.secondsSinceLastPrompt && !(*input.secondsSinceLastPrompt >= promptSpacingSeconds)) {
        return false;
    }
    return answerCooldownElapsed(input.secondsSinceLastAnswer);
}

bool isWindowOpen(const std::vector<ScheduleInterval>& intervals, Date date, const Calendar& calendar) {
    const DateComponents components = calendar.components(date);
    const int minute = components.hour * 60 + components.minute;
    for (const ScheduleInterval& interval : intervals) {
        const int start = interval.startMinute;
        const int end = interval.endMinute;
        const bool overnight = end < start;
        int position = components.weekday - 1;
        // The early-morning part of an overnight window belongs to the day it started on.
        if (overnight && minute < end) {
            position = (position + 6) % 7;
        }
        if (!interval.days.containsIndex(position)) {
            continue;
        }
        const bool contains = overnight ? (minute >= start || minute < end) : (start <= minute && minute < end);
        if (!contains) {
            continue;
        }
        return !(start == 0 && end >= 1439);
    }
    return false;
}

qint64 dayIndex(Date date, const Calendar& calendar) {
    const Date reference = Date::fromSecondsSinceReferenceDate(0);
    return calendar.localDate(reference).daysTo(calendar.localDate(date));
}

MarkedDays recordDay(qint64 day, MarkedDays history) {
    if (history.lastDay <= 0 || history.bits == 0) {
        return {1, day};
    }
    const auto later = daysAfter(day, history.lastDay);
    if (!later) {
        return day > history.lastDay ? MarkedDays{1, day} : history;
    }
    if (*later > 0) {
        if (*later > kLastBit) {
            return {1, day};
        }
        return {((history.bits << *later) & kHistoryMask) | 1u, day};
    }
    if (*later < -kLastBit) {
        return history;
    }
    const qint64 k = -*later;
    history.bits |= quint64{1} << k;
    return history;
}

MarkedDays removeDay(qint64 day, MarkedDays history) {
    const auto k = daysAfter(history.lastDay, day);
    if (!k || *k < 0 || *k > kLastBit || !((history.bits >> *k) & 1u)) {
        return history;
    }
    history.bits &= ~(quint64{1} << *k);
    if (history.bits == 0) {
        return {0, 0};
    }
    // Bit 0 again stands for the newest marked day.
    const int trailing = std::countr_zero(history.bits);
    const auto newest = daysAfter(history.lastDay, trailing);
    return {history.bits >> trailing, newest.value_or(std::numeric_limits<qint64>::min())};
}

bool containsDay(qint64 day, MarkedDays history) {
    return isMarked(day, history);
}

quint64 dayMask(qint64 firstDay, qint64 count, MarkedDays history) {
    quint64 mask = 0;
    for (qint64 i = 0; i < count && i < 64; ++i) {
        qint64 day = 0;
        if (__builtin_add_overflow(firstDay, i, &day)) {
            break;
        }
        if (isMarked(day, history)) {
            mask |= quint64{1} << i;
        }
    }
    return mask;
}

qint64 currentStreak(MarkedDays history, qint64 today) {
    const bool recent = today == std::numeric_limits<qint64>::min() || history.lastDay >= today - 1;
    if (!(history.bits & 1u) || history.lastDay <= 0 || !recent) {
        return 0;
    }
    return std::min<qint64>(std::countr_one(history.bits & kHistoryMask), historyDays);
}

qint64 longestStreak(quint64 bits) {
    bits &= kHistoryMask;
    qint64 longest = 0;
    qint64 run = 0;
    for (int k = 0; k < historyDays; ++k) {
        run = (bits >> k) & 1u ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

qint64 markedDayCount(quint64 bits) {
    return std::popcount(bits & kHistoryMask);
}

quint64 lowBitsMask(qint64 n) {
    if (n <= 0) {
        return 0;
    }
    return n >= historyDays ? kHistoryMask : (quint64{1} << n) - 1;
}

}  // namespace plumloft::ReplacePromptRule
