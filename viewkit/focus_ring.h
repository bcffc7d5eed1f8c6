#pragma once

#include "viewkit/environment.h"
#include "viewkit/style.h"

namespace plumloft::viewkit {

// The colour of the keyboard-focus rings the framework draws itself (fields, sliders, focusable views), so that
// an application's own accent can replace the platform's blue: `.environment<FocusRingColorKey>(accent)`.
struct FocusRingColorKey {
    using Value = Color;
    static Value defaultValue() { return Color::accent(); }
};

}  // namespace plumloft::viewkit
