#include "PlumLoft/screentime/blockable_item.h"

#include "PlumLoft/screentime/screen_time_browsers.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

bool isBlockableDailyGoalItem(const ScreenTimeItem& item, const Workspace& workspace, const QString& ownBundleId) {
    if (item.isSite()) {
        return !item.text.isEmpty();
    }
    const QString& id = item.text;
    if (isScreenTimeBrowser(id) || id == QLatin1String("com.apple.finder") || (!ownBundleId.isEmpty() && id == ownBundleId)) {
        return false;
    }
    return workspace.applicationLocation(id).has_value();
}

}  // namespace plumloft
