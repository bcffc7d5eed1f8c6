#include "PlumLoft/daily-goal-ui/daily_goal_app_page.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_page.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

DailyGoalAppPage::DailyGoalAppPage(Environment environment)
    : apps_(std::make_unique<DailyGoalApps>(environment.workspace, environment.ownBundleId)) {
    DailyGoalApps::setShared(apps_.get());
    RizovOdurivState* engine = &environment.engine;
    PasswordGateManager* gate = &environment.gate;
    pageModel_ = std::make_shared<DailyGoalPageModel>(DailyGoalPageModel::Environment{
        environment.model,
        environment.settings,
        environment.engine,
        *apps_,
        [gate](std::function<void()> action) { gate->requestAccess(std::move(action)); },
        [](const QUuid& id) {
            log(LogCategory::APP, QStringLiteral("Daily goal blocked an item in the new group ") + id.toString());
        },
        [engine] { return makeNewGroup(*engine); },
        nullptr,
    });
}

DailyGoalAppPage::~DailyGoalAppPage() {
    pageModel_.reset();
    DailyGoalApps::setShared(nullptr);
}

viewkit::View DailyGoalAppPage::page() const {
    return viewkit::Make<DailyGoalPage>(pageModel_);
}

}  // namespace plumloft
