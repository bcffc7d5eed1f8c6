#pragma once

#include <QString>

#include "shared-core/day_flags.h"
#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

class AppConfig;

// Seven round day buttons, Sunday first, each toggling its day in `selected`; clearing the last day is allowed.
viewkit::View KivoDayPicker(const AppConfig& theme, viewkit::Binding<DayFlags> selected, double buttonSize);

// A titled time-of-day field over a minute of the day (0-1439; a stored 1440 shows as midnight).
viewkit::View KivoTimeField(const AppConfig& theme, const QString& title, viewkit::Binding<int> minuteOfDay);

}  // namespace plumloft
