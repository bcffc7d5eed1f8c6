#pragma once

#include "viewkit/environment.h"
#include "viewkit/view.h"

namespace plumloft {

// The environment every window of the application starts from: the framework's own focus rings (plain fields,
// sliders) and drawn controls (spinners, progress bars, slider tracks, switches, checkboxes, default buttons) take
// the application's accent rather than the platform's blue.
viewkit::EnvironmentValues withAppAccent(viewkit::EnvironmentValues environment);

// A screen's own field in the application's accent wherever it is shown (previews and tests too), the ring of
// its keyboard focus included.
viewkit::View withAppAccent(viewkit::View field);

}  // namespace plumloft
