#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <unordered_map>

#include "PlumLoft/screentime/screen_time_item.h"

namespace plumloft {

class Workspace;

// The applications as the daily-goal screens see them: the name of each one (its desktop entry's name, looked up
// once per identifier and kept for the life of the process, so an application installed or renamed later keeps
// the first answer until the next launch), where it lies now, and whether a row may offer to block it. One
// instance per process, installed by start-up; tests install their own. Main thread only.
class DailyGoalApps {
public:
    // Shows the application chooser (the one the groups use) and later hands over the chosen application's
    // identifier, or none when the user cancelled.
    using ApplicationChooser = std::function<void(std::function<void(std::optional<QString> bundleId)>)>;

    // `ownBundleId` is this program's identifier, which is never offered for blocking.
    DailyGoalApps(const Workspace& workspace, QString ownBundleId);
    DailyGoalApps(const DailyGoalApps&) = delete;
    DailyGoalApps& operator=(const DailyGoalApps&) = delete;

    // The installed instance, or null before start-up installed one.
    static DailyGoalApps* shared();
    // Not owned; null uninstalls.
    static void setShared(DailyGoalApps* apps);

    const Workspace& workspace() const { return workspace_; }
    const QString& ownBundleId() const { return ownBundleId_; }

    // The entry's name without a final ".app"; for an application without an entry, the name it runs under; the
    // identifier itself when neither is known.
    QString displayName(const QString& bundleId);
    // The desktop entry of the installed application, asked afresh every time.
    std::optional<QString> location(const QString& bundleId) const;
    bool isBlockable(const ScreenTimeItem& item) const;
    // None in a run without windows: nothing offers to choose an application then.
    const ApplicationChooser& applicationChooser() const { return applicationChooser_; }
    void setApplicationChooser(ApplicationChooser chooser) { applicationChooser_ = std::move(chooser); }

private:
    const Workspace& workspace_;
    QString ownBundleId_;
    std::unordered_map<QString, QString> names_;
    ApplicationChooser applicationChooser_;
};

}  // namespace plumloft
