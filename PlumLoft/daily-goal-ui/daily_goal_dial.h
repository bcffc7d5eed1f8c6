#pragma once

#include <QtGlobal>

#include "PlumLoft/daily-goal-ui/daily_goal_chip_content.h"
#include "viewkit/view.h"

namespace plumloft {

// A ring of how much of the day's goal is left (an accent arc from 12 o'clock clockwise, shrinking back as the day
// is used) and, past the goal, how far past (a negative arc ending at 12 o'clock, growing counter-clockwise, on a
// warning track). A bare dial draws its empty track only. Hidden from accessibility: its owner says what it means.
viewkit::View DailyGoalDial(qint64 used, qint64 goal, double size, double lineWidth, bool bare = false);

// A rounded label with an optional icon, in the accent, warning or muted look; it keeps its ideal size.
viewkit::View DailyGoalChip(const DailyGoalChipContent& chip);

}  // namespace plumloft
