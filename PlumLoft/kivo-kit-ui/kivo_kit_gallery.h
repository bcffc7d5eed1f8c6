#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

// The kit's views as the Kivo sheets use them: the sheet chrome with its pills, and the menu buttons with the
// close icon. Shown by the gallery and kept as golden pictures.
viewkit::View kivoSheetChromeSample();
viewkit::View kivoMenuButtonsSample();
std::vector<GalleryEntry> kivoKitGalleryEntries();

}  // namespace plumloft
