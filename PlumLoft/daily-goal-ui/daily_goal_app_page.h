#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "viewkit/view.h"

namespace plumloft {

class DailyGoalApps;
class DailyGoalModel;
class DailyGoalSettings;
class PasswordGateManager;
class RizovOdurivState;
class Workspace;

// The daily goal as the running application offers it: installs the applications the screens name and builds
// the page for the main window's daily-goal route. Created once the engines exist and released before them.
// Main thread only.
class DailyGoalAppPage {
public:
    struct Environment {
        DailyGoalModel& model;
        DailyGoalSettings& settings;
        RizovOdurivState& engine;
        // The settings-lock gate a site's block passes through.
        PasswordGateManager& gate;
        const Workspace& workspace;
        QString ownBundleId;
        // The application chooser the groups use; none: "Add app" is not offered.
        std::function<void(std::function<void(std::optional<QString> bundleId)>)> chooseApplication;
    };

    explicit DailyGoalAppPage(Environment environment);
    ~DailyGoalAppPage();
    DailyGoalAppPage(const DailyGoalAppPage&) = delete;
    DailyGoalAppPage& operator=(const DailyGoalAppPage&) = delete;

    // The page on the page background. Its state (set-up, open day, sheets) lives as long as the page stays in
    // the window; a page built anew starts on the overview. `onOpenGroup` shows a group's editor; `onAddGroup`
    // makes and returns a new empty group, or none when no group may be made.
    viewkit::View page(std::function<void(const QUuid&)> onOpenGroup, std::function<std::optional<QUuid>()> onAddGroup) const;

private:
    Environment environment_;
    std::unique_ptr<DailyGoalApps> apps_;
};

}  // namespace plumloft
