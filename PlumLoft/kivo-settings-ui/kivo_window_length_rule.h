#pragma once

#include "shared-core/schedule_interval.h"

namespace plumloft {

// A schedule window is at least 15 minutes long: when the owner moves one end to less than 15 minutes after the
// other end, or to less than 15 minutes before it, the end just moved is pushed back to exactly 15 minutes,
// wrapping through midnight. An end that lies further before the start makes an overnight window and stays.
enum class KivoWindowEdge { start, end };
ScheduleInterval keepingMinimumLength(ScheduleInterval window, KivoWindowEdge changed);

}  // namespace plumloft
