#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

class Defaults;
class NotificationCenter;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class RizovOdurivState;

// The older main window over the engine's groups and two sample Kivos kept in memory: on its first group, with
// the browser-permission panel open, and on a Kivo's detail page. The objects outlive the entries.
std::vector<GalleryEntry> olderHomeGalleryEntries(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings,
                                                  PasswordGateManager& gate, NotificationCenter& center,
                                                  Defaults& sharedDefaults);

}  // namespace plumloft
