#pragma once

#include <QString>
#include <functional>

#include "viewkit/view.h"

namespace plumloft {

// The round back button of the set-up flow and the day's breakdown: the arrow turned to point left, 16 points
// in fgSecondary, on a 36-point bgSecondary circle, with the hand cursor; `label` is for accessibility.
viewkit::View DailyGoalRoundBackButton(const QString& label, std::function<void()> action);

}  // namespace plumloft
