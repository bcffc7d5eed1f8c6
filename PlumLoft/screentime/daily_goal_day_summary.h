#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/screentime/daily_goal_classifier.h"
#include "PlumLoft/screentime/screen_time_day_log.h"
#include "PlumLoft/screentime/screen_time_item.h"
#include "platform/foundation/date.h"

namespace plumloft {

struct DailyGoalDayItem {
    ScreenTimeItem item;
    qint64 seconds = 0;
    DailyGoalCategory category = DailyGoalCategory::other;

    // Its identity in lists: the item's key text.
    QString id() const { return item.key(); }
    bool operator==(const DailyGoalDayItem&) const = default;
};

// One day summed. Times within the day are whole seconds since its local midnight. "Counted" time is distracting
// or other time, the time that goes against the goal; productive time only adds to its own total and its items.
struct DailyGoalDaySummary {
    QString day;
    // The start of the day; the moment of summarising when the day key does not parse.
    Date date;
    // Every item with runs, productive ones included, largest first.
    std::vector<DailyGoalDayItem> items;
    qint64 usedSeconds = 0;
    qint64 distractingSeconds = 0;
    qint64 otherSeconds = 0;
    qint64 productiveSeconds = 0;
    // Counted minutes per clock hour, rounded half away from zero.
    std::vector<qint64> hourlyUsed = std::vector<qint64>(24, 0);
    std::vector<qint64> hourlyDistracting = std::vector<qint64>(24, 0);
    // Counted seconds per clock hour of each distracting or other item.
    std::map<QString, std::vector<qint64>> itemHours;
    std::optional<qint64> firstUse;
    std::optional<qint64> lastUse;
    // (length in seconds, end second) of the longest stretch of counted use; gaps of up to 120 s join a stretch.
    std::optional<std::pair<qint64, qint64>> longestStretch;
    // When counted use first went beyond the goal.
    std::optional<qint64> crossedGoalAt;

    bool operator==(const DailyGoalDaySummary&) const = default;
};

// Sums one day log with the classifier against a goal of `goalMinutes`. Pure: reads the current calendar and,
// for an unparsable day key, the clock.
DailyGoalDaySummary summarizeDay(const ScreenTimeDayLog& log, const DailyGoalClassifier& classifier, qint64 goalMinutes);

// Seconds as whole minutes, halves away from zero (29 s is 0, 30 s is 1).
qint64 roundedMinutes(qint64 seconds);

}  // namespace plumloft
