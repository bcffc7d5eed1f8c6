#pragma once

#include <functional>

#include "PlumLoft/daily-goal-ui/daily_goal_day_content.h"
#include "viewkit/view.h"

namespace plumloft {

// What a row's "Block" hands to the page.
using DailyGoalBlockAction = std::function<void(const ScreenTimeItem&)>;

// The end of an item row, always 184 points wide: "Productive" and "Block" for an item that may still be sorted,
// the holding group's name for a distracting one, or nothing.
viewkit::View DailyGoalRowAccessory(const DailyGoalItemRow& row, const DailyGoalBlockAction& onBlock);

// An item's row of a breakdown or the most-used list: icon, name and time over a bar in `barColor`, then the
// accessory. The icon, name, time and bar read as one element.
viewkit::View dailyGoalItemRowView(const DailyGoalItemRow& row, const viewkit::Color& barColor,
                                   const DailyGoalBlockAction& onBlock);

// The row for the items a section does not list: a plain square, "Other", "n more", the time and a bar.
viewkit::View dailyGoalOtherRowView(const DailyGoalOtherRow& row, const viewkit::Color& barColor);

// The line of an item row: the name in medium 15 and, at the far end, the time in regular 14.
viewkit::View dailyGoalItemTextLine(const QString& name, const QString& timeText, const QString& detail = {});

}  // namespace plumloft
