#pragma once

// The gallery pages of the older group pages: the classic pickers and section cards, each in its main states.

#include <vector>

#include "PlumLoft/ui-kit/gallery_page.h"

namespace plumloft {

std::vector<GalleryPage> legacySettingsGalleryPages();

}  // namespace plumloft
