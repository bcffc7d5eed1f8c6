#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

// The Kivo list and empty page, their cards and the disable and exit sheets, on sample Kivos kept in memory.
std::vector<GalleryEntry> kivoListGalleryEntries();

}  // namespace plumloft
