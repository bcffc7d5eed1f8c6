#pragma once

#include <QString>

#include "PlumLoft/screentime/screen_time_item.h"

namespace plumloft {

class Workspace;

// Whether the daily-goal screens may offer to block an item: any site with a text; an application unless it is a
// browser, the file manager or this program, and only while it is installed.
bool isBlockableDailyGoalItem(const ScreenTimeItem& item, const Workspace& workspace, const QString& ownBundleId);

}  // namespace plumloft
