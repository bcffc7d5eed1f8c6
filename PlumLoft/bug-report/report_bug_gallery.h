#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

// The bug-report flow at each step and on its uploading, submitted and failed pages.
std::vector<GalleryEntry> reportBugGalleryEntries();

}  // namespace plumloft
