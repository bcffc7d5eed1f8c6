#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

class RizovOdurivState;

// The tester page over `engine` (which outlives the entries) and its results panel in its main states.
std::vector<GalleryEntry> urlTesterGalleryEntries(RizovOdurivState& engine);

}  // namespace plumloft
