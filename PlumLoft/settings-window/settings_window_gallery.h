#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

class RizovOdurivGlobalSettings;
class RizovOdurivState;

// The tray popover with a sample group and an unlock, and the settings window on each page and locked.
std::vector<GalleryEntry> settingsWindowGalleryEntries(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings);

}  // namespace plumloft
