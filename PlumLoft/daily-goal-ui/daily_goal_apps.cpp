#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"

#include "PlumLoft/screentime/blockable_item.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

DailyGoalApps* g_shared = nullptr;

}  // namespace

DailyGoalApps::DailyGoalApps(const Workspace& workspace, QString ownBundleId)
    : workspace_(workspace), ownBundleId_(std::move(ownBundleId)) {}

DailyGoalApps* DailyGoalApps::shared() {
    return g_shared;
}

void DailyGoalApps::setShared(DailyGoalApps* apps) {
    g_shared = apps;
}

QString DailyGoalApps::displayName(const QString& bundleId) {
    if (const auto cached = names_.find(bundleId); cached != names_.end()) {
        return cached->second;
    }
    QString name = bundleId;
    if (const auto installed = workspace_.installedApplication(bundleId); installed && !installed->localizedName.isEmpty()) {
        name = installed->localizedName;
        if (name.endsWith(QLatin1String(".app"))) {
            name.chop(4);
        }
    } else {
        // No desktop entry (PlumLoft run from where it was built, a program known by its window class): the name it
        // runs under.
        for (const RunningApplication& running : workspace_.runningApplications(bundleId)) {
            if (!running.localizedName.isEmpty()) {
                name = running.localizedName;
                break;
            }
        }
    }
    return names_.emplace(bundleId, std::move(name)).first->second;
}

std::optional<QString> DailyGoalApps::location(const QString& bundleId) const {
    return workspace_.applicationLocation(bundleId);
}

bool DailyGoalApps::isBlockable(const ScreenTimeItem& item) const {
    return isBlockableDailyGoalItem(item, workspace_, ownBundleId_);
}

}  // namespace plumloft
