#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

// The Kivo settings page, its schedule sheets and the members screens in their main states, on sample Kivos kept
// in memory.
std::vector<GalleryEntry> kivoScreensGalleryEntries();

}  // namespace plumloft
