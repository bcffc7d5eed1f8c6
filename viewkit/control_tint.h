#pragma once

#include "viewkit/environment.h"
#include "viewkit/style.h"

namespace plumloft::viewkit {

// The accent of the framework's own drawn controls (progress bars and spinners, a slider's filled track, switches,
// checkboxes, radio buttons, default buttons, selected rows), so that an application's accent can replace the
// platform's blue: `.environment<ControlTintKey>(accent)`.
struct ControlTintKey {
    using Value = Color;
    static Value defaultValue() { return Color::accent(); }
};

}  // namespace plumloft::viewkit
