#pragma once

#include <QString>
#include <memory>

#include "viewkit/view.h"

namespace plumloft {

class DailyGoalApps;
class DailyGoalModel;
class DailyGoalPageModel;
class DailyGoalSettings;
class PasswordGateManager;
class RizovOdurivState;
class Workspace;

// The daily goal as the running application offers it: installs the applications the screens name, keeps the
// page's state, and builds the page for a window. Created once
// the engines exist and released before them. Main thread only.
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
    };

    explicit DailyGoalAppPage(Environment environment);
    ~DailyGoalAppPage();
    DailyGoalAppPage(const DailyGoalAppPage&) = delete;
    DailyGoalAppPage& operator=(const DailyGoalAppPage&) = delete;

    // The page, on the page background.
    viewkit::View page() const;

private:
    std::unique_ptr<DailyGoalApps> apps_;
    std::shared_ptr<DailyGoalPageModel> pageModel_;
};

}  // namespace plumloft
