#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/screentime/daily_goal_verdict.h"

namespace plumloft {

// The identifiers of the daily goal's notifications.
namespace daily_goal_notification {
inline constexpr char exceeded[] = "dailyGoalExceeded";
inline constexpr char warning[] = "dailyGoalWarning";
inline constexpr char riskWindow[] = "dailyGoalRiskWindow";
inline constexpr char morningReport[] = "dailyGoalMorningReport";
}  // namespace daily_goal_notification

// The bodies of the daily goal's notifications, durations written by formatMinutes and hours by hourText.
namespace DailyGoalNotificationTexts {

QString overGoal(qint64 goalMinutes);
QString warning(qint64 usedMinutes, qint64 goalMinutes);
QString riskWindow(int hour, qint64 usedMinutes, qint64 goalMinutes);
// About yesterday's verdict: over or under the goal, with the forgiven-miss sentence, the two-hour peak or the
// streak.
QString morningReport(const DailyGoalVerdict& yesterday, qint64 streakDays, bool forgivenYesterday);

}  // namespace DailyGoalNotificationTexts

// The two clock hours in a row that hold the most of a day's 24 hourly minutes, as (start hour, end hour), when
// they hold at least a third of the day. The pair 23:00 and 00:00 is not considered; the earlier pair wins a tie.
std::optional<std::pair<int, int>> peakTwoHourWindow(const std::vector<qint64>& hourly);

}  // namespace plumloft
