#pragma once

// The gallery pages of the older group pages: the classic pickers and section cards in their main states, and the
// classic group page.

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"
#include "PlumLoft/ui-kit/gallery_page.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

std::vector<GalleryPage> legacySettingsGalleryPages();

// The classic page of the engine's selected group, edited through the gallery's settings lock.
GalleryEntry classicGroupPageGalleryEntry(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings,
                                          PasswordGateManager& gate);

}  // namespace plumloft
