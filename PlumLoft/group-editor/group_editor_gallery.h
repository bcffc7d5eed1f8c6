#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

// The group editor's sheets and time-window views in sample states, by title, for the gallery.
std::vector<GalleryEntry> groupEditorGalleryScreens();

}  // namespace plumloft
