#pragma once

#include <vector>

#include "shared-core/day_flags.h"
#include "shared-core/schedule_interval.h"
#include "shared-core/unlock_window_proposal.h"

namespace plumloft {

// Proposes a one-hour unlock window on chosen weekdays that does not overlap the existing windows: 10:00 if
// free, else the first free quarter-hour start from 09:00 to 19:00, else from 08:00 to 08:45, else 10:00 as
// the standard fallback. Every proposal lies between 08:00 and 20:00.
namespace UnlockWindowBounds {

inline constexpr int preferredStartMinute = 600;
inline constexpr int lengthMinutes = 60;
inline constexpr int searchStartMinute = 540;
inline constexpr int latestEndMinute = 1200;
inline constexpr int earliestStartMinute = 480;
inline constexpr int stepMinutes = 15;

// Windows on days that were not asked for do not matter; minutes past the end of the day occupy nothing
// beyond it.
UnlockWindowProposal propose(const std::vector<ScheduleInterval>& avoiding, DayFlags days);

}  // namespace UnlockWindowBounds
}  // namespace plumloft
