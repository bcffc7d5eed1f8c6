#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

// The group editor page over a sample group added to `engine`, its sheets and its time-window views in sample
// states, for the gallery.
std::vector<GalleryEntry> groupEditorGalleryEntries(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings,
                                                    PasswordGateManager& gate);

}  // namespace plumloft
