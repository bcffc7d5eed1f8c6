#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

// The focus panel's cards in their main states: running with a stop button, rest of day, break, ended, not
// started and offer.
std::vector<GalleryEntry> kivoFocusGalleryEntries();
// The Kivo screens' focus controls: the length sheets, the "Focus" sheet off and with a running session, and
// the start pill on a Kivo card.
std::vector<GalleryEntry> kivoFocusControlsGalleryEntries();

}  // namespace plumloft
