#pragma once

#include <QString>
#include <array>
#include <vector>

#include "viewkit/view.h"

namespace plumloft {

class AppConfig;
struct ScheduleInterval;

// A Kivo's week as 24-hour bars: hour labels, one "Daily" row or a row per listed weekday, and a legend. Read-only.
viewkit::View KivoTimeIntervalView(const AppConfig& theme, const std::vector<ScheduleInterval>& blocks,
                                   const std::vector<ScheduleInterval>& breaks, const std::vector<int>& tickHours,
                                   const std::array<QString, 7>& daySymbols);

// The calendar's short weekday names, Sunday first.
std::array<QString, 7> shortWeekdaySymbols();

}  // namespace plumloft
