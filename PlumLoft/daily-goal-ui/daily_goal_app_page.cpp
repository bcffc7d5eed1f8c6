#include "PlumLoft/daily-goal-ui/daily_goal_app_page.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_page.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/site_icon_views.h"
#include "viewkit/component.h"

namespace plumloft {

using namespace viewkit;

namespace {

// Holds the page's state across the window's redraws: the window rebuilds the route's view on every change of
// its own, and a fresh model each time would drop the open day and the sheets.
class DailyGoalRoutePage final : public Component {
public:
    DailyGoalRoutePage(std::function<std::shared_ptr<DailyGoalPageModel>()> make, const Workspace* workspace)
        : workspace_(workspace), model_(this, std::move(make)) {}

    View body() override { return Make<DailyGoalPage>(model_.get()).environment<WorkspaceEnvironmentKey>(workspace_); }

private:
    const Workspace* workspace_;
    StateObject<DailyGoalPageModel> model_;
};

}  // namespace

DailyGoalAppPage::DailyGoalAppPage(Environment environment)
    : environment_(std::move(environment)),
      apps_(std::make_unique<DailyGoalApps>(environment_.workspace, environment_.ownBundleId)) {
    apps_->setApplicationChooser(environment_.chooseApplication);
    DailyGoalApps::setShared(apps_.get());
}

DailyGoalAppPage::~DailyGoalAppPage() {
    DailyGoalApps::setShared(nullptr);
}

View DailyGoalAppPage::page(std::function<void(const QUuid&)> onOpenGroup,
                            std::function<std::optional<QUuid>()> onAddGroup) const {
    const Environment& env = environment_;
    DailyGoalApps* apps = apps_.get();
    auto make = [env, apps, onOpenGroup = std::move(onOpenGroup), onAddGroup = std::move(onAddGroup)] {
        PasswordGateManager* gate = &env.gate;
        return std::make_shared<DailyGoalPageModel>(DailyGoalPageModel::Environment{
            env.model,
            env.settings,
            env.engine,
            *apps,
            [gate](std::function<void()> action) { gate->requestAccess(std::move(action)); },
            onOpenGroup,
            onAddGroup,
            nullptr,
        });
    };
    return Make<DailyGoalRoutePage>(std::function<std::shared_ptr<DailyGoalPageModel>()>(std::move(make)), &env.workspace);
}

}  // namespace plumloft
