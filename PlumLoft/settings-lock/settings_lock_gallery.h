#pragma once

// The gallery pages of the settings lock: the prompts, the lock screen, the tile and sheet, the drawers and dialogs,
// each in its main states on settings of its own (a throwaway suite, never the user's).

#include <vector>

#include "PlumLoft/ui-kit/gallery_page.h"

namespace plumloft {

std::vector<GalleryPage> settingsLockGalleryPages();

}  // namespace plumloft
