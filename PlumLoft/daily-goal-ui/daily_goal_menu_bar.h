#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace plumloft {

class DailyGoalModel;
class DailyGoalSettings;

// Posted on the default notification centre, without object or user info, after `DailyGoalPageModel::pendingOpen`
// was set: the daily-goal page shows what was asked for.
inline constexpr char kDailyGoalOpenRequested[] = "DailyGoalOpenRequested";

// The text after the tray icon: a blank and the compact time left (" 1.5h"), or a blank, "+" and the time over
// (" +45m"). None before the set-up or with "Show time left in the tray" off.
std::optional<QString> dailyGoalMenuBarTitle(const DailyGoalSettings& settings, const DailyGoalModel& model);
// The same for the process's settings and model; none while no model is installed.
std::optional<QString> dailyGoalMenuBarTitle();

// The daily-goal row in one line ("2h 30m left · Daily goal 4h") for the process's settings and
// model: none before the set-up or while no model is installed; "Show time left in the tray" does not hide it.
std::optional<QString> dailyGoalMenuBarRowText();

// The daily-goal row of the tray popover, shown only once the goal is set up: today's dial, the time left or
// over, the goal and the streak. A click opens today's breakdown.
struct DailyGoalMenuBarRowContent {
    static constexpr char kAccessibilityHint[] = "Opens today's progress";

    qint64 usedMinutes = 0;
    qint64 goalMinutes = 0;
    qint64 streakDays = 0;
    // The first line in fgWarning.
    bool isOver = false;
    // "1h 10m left" or "5m over goal".
    QString statusText;
    // "Daily goal 4h".
    QString goalText;

    static DailyGoalMenuBarRowContent make(const DailyGoalSettings& settings, const DailyGoalModel& model);
    bool operator==(const DailyGoalMenuBarRowContent&) const = default;
};

}  // namespace plumloft
