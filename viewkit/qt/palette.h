#pragma once

// The Qt palettes of the two appearances, for the native widgets the host shows beside the views (menus,
// message boxes, file dialogs, text editors, sheet windows), so that they match the window's colour scheme.

#include <QPalette>

#include "viewkit/style.h"

namespace plumloft::viewkit::qt {

QPalette paletteFor(ColorScheme scheme);

}  // namespace plumloft::viewkit::qt
