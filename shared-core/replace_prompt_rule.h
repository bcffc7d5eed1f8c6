#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"
#include "shared-core/replace_prompt_identifiers.h"
#include "shared-core/schedule_interval.h"

namespace plumloft::ReplacePromptRule {

// The replace-habit prompt is offered while the phone is at its Kivo during a prompt window, a limited number
// of times a day. Beside that decision this keeps a compact history of marked days: 56 days in one word.

inline constexpr double promptSpacingSeconds = 2700.0;  // least time between two prompts
inline constexpr double answerCooldownSeconds = 900.0;  // least time after an answer
inline constexpr double threeHoursSeconds = 10800.0;    // for callers
inline constexpr int historyDays = 56;
// A daily cap of this many prompts means the prompt is never offered.
inline constexpr qint64 disabledPromptCap = 0;

namespace FallbackNotification {
inline const QString& category = ReplacePromptIdentifiers::category;
inline const QString& doneAction = ReplacePromptIdentifiers::doneAction;
inline const QString& skipAction = ReplacePromptIdentifiers::skipAction;
}  // namespace FallbackNotification

struct Input {
    bool enabled = false;
    bool atKivo = false;
    bool windowOpen = false;
    bool doneToday = false;
    bool promptPending = false;
    qint64 promptsToday = 0;
    qint64 maxPromptsPerDay = 0;
    std::optional<double> secondsSinceLastPrompt;
    std::optional<double> secondsSinceLastAnswer;
    friend bool operator==(const Input&, const Input&) = default;
};

// Bit k set means day lastDay − k is marked (k from 0 to 55); bits 0 is the empty history.
struct MarkedDays {
    quint64 bits = 0;
    qint64 lastDay = 0;
    friend bool operator==(const MarkedDays&, const MarkedDays&) = default;
};

bool shouldPrompt(const Input& input);
bool answerCooldownElapsed(std::optional<double> secondsSinceLastAnswer);
// Whether `date` lies in one of the windows; the first window containing it decides, and an all-day window
// (0 to 1439 or later) does not count as a prompt window.
bool isWindowOpen(const std::vector<ScheduleInterval>& intervals, Date date, const Calendar& calendar);
// Whole calendar days since 2001-01-01 in the calendar: today's number minus one is yesterday.
qint64 dayIndex(Date date, const Calendar& calendar);

MarkedDays recordDay(qint64 day, MarkedDays history);
MarkedDays removeDay(qint64 day, MarkedDays history);
bool containsDay(qint64 day, MarkedDays history);
// Bit i set when day first + i is marked; positions from 64 on contribute nothing.
quint64 dayMask(qint64 firstDay, qint64 count, MarkedDays history);
// Consecutive marked days ending on the newest one, when that is today or yesterday (or later); else 0.
qint64 currentStreak(MarkedDays history, qint64 today);
qint64 longestStreak(quint64 bits);
qint64 markedDayCount(quint64 bits);
quint64 lowBitsMask(qint64 n);

}  // namespace plumloft::ReplacePromptRule
