#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "PlumLoft/daily-goal-ui/daily_goal_chip_content.h"

namespace plumloft {

class DailyGoalModel;
struct DailyGoalPatternDay;
struct DailyGoalHurtSignal;
struct DailyGoalTrend;
enum class DailyGoalHurtArea;

// The sentences, labels and figures of the daily-goal overview. Pure apart from what they read of the model;
// durations are written by formatMinutes and approximateDurationText.

// A past day against its goal: "Right on goal", "40m under goal", "+1h over goal".
QString dailyGoalVerdictText(qint64 usedMinutes, qint64 goalMinutes);
// The caption of "Most used": "A day, last 7 days", "1 day so far", "A day, over 3 days".
QString mostUsedDaysText(int days);
// The mean used minutes of the six days before today (a day's sealed minutes, else its log rounded to minutes;
// days with neither are left out), rounded toward zero; none without any such day.
std::optional<qint64> recentAverageMinutes(DailyGoalModel& model);
// The change of the daily average against the week before; none without enough history.
std::optional<DailyGoalChipContent> trendChip(const DailyGoalTrend& trend);
// The goal sentence ("That’s about level with your goal.") and at most one sentence about the pattern of the last
// weeks, joined by a blank.
QString averageInsightText(qint64 averageMinutes, const std::vector<DailyGoalPatternDay>& patternDays, qint64 goalMinutes);
// The name that ends an area's sentence after ", mostly ": the item with the most time in that area over the last
// week, unless the area is clear, still measuring or little moments, and never a browser.
std::optional<QString> hurtTopItemName(const DailyGoalHurtSignal& signal, DailyGoalModel& model);

struct DailyGoalHurtInsight {
    QString title;
    QString sentence;

    bool operator==(const DailyGoalHurtInsight&) const = default;
};
// The area's card text: its title ("After bedtime") and what the last week showed.
DailyGoalHurtInsight hurtInsightText(const DailyGoalHurtSignal& signal, const std::optional<QString>& topItemName);
// How much the area hurts ("Clear", "A bit", "Some", "A lot", "Measuring", "Not tracked"), with an arrow for a
// large change against the week before.
DailyGoalChipContent hurtLevelChip(const DailyGoalHurtSignal& signal);
// The chip of an area that is still being learned.
DailyGoalChipContent learningChip();

// The title of an area's card.
QString dailyGoalHurtAreaTitle(DailyGoalHurtArea area);
// The icon of an area's card: bed, laptop, moon, clock.
DSIcon dailyGoalHurtAreaIcon(DailyGoalHurtArea area);

}  // namespace plumloft
