#pragma once

#include <QString>

#include "PlumLoft/screentime/screen_time_item.h"

namespace plumloft {

// The names the daily-goal screens give applications and sites. Both read the process's DailyGoalApps (and its
// name cache); without one installed an application is named by its identifier. Main thread only.

// The application's name; never empty unless the identifier is.
QString appDisplayName(const QString& bundleId);

// The text of an item's row: a site by its host, the video site's channels and playlists by a name of their own,
// an application by its name, and a browser's own time (pages that were not recorded as sites) as the browser's
// short name followed by ", other pages".
QString dailyGoalItemName(const ScreenTimeItem& item);

}  // namespace plumloft
