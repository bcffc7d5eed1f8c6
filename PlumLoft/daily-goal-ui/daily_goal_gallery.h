#pragma once

#include <vector>

#include "PlumLoft/ui-kit/gallery_entry.h"

namespace plumloft {

class DailyGoalAppPage;
class DailyGoalSettings;

// Writes a week of sample screen time (a working week of a terminal, an editor, documents and code hosting,
// broken up by videos, social sites and a messenger) into the screen-time folder of the current data home, up to
// `now`, and sets the goal up over it. For the gallery's scratch home only: it overwrites those days' logs.
void seedDailyGoalGalleryData(DailyGoalSettings& settings);

// The daily-goal screens in their main states over the shared model and settings: the set-up's first step, the
// page on its overview, yesterday's breakdown, the settings sheet and the tray row. `page` outlives the entries.
std::vector<GalleryEntry> dailyGoalGalleryEntries(const DailyGoalAppPage& page);

}  // namespace plumloft
