#include "PlumLoft/main-window/shell_root_model.h"

#include <algorithm>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/main-window/first_run.h"
#include "PlumLoft/main-window/launch_at_login.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

constexpr char kOnboardingSettingsKey[] = "onboardingSettings";

std::vector<QUuid> idsOf(const std::vector<RizovOdurivInstance>& groups) {
    std::vector<QUuid> ids;
    ids.reserve(groups.size());
    for (const RizovOdurivInstance& group : groups) {
        ids.push_back(group.id);
    }
    return ids;
}

}  // namespace

ShellRootModel::ShellRootModel(Environment environment) : environment_(std::move(environment)) {
    showsFirstRun.set(shouldShowFirstRun(environment_.suite, &environment_.engine));
    kivoIDs.set(environment_.pairedKivoIds ? environment_.pairedKivoIds() : std::vector<QString>{});
    // A Kivo paired or removed while the window lives gets its page, or loses it, at once.
    if (environment_.observePairedKivoIds) {
        kivosChanged_ = environment_.observePairedKivoIds([this](const std::vector<QString>& ids) { setKivoIDs(ids); });
    }
    groupIds_ = idsOf(environment_.engine.rizovOdurivInstances.get());
    groupsChanged_ = environment_.engine.rizovOdurivInstances.sink([this](const std::vector<RizovOdurivInstance>& groups) {
        std::vector<QUuid> ids = idsOf(groups);
        if (ids != groupIds_) {
            groupIds_ = ids;
            syncRouteWithGroups(ids);
        }
    });
    openRequested_ = environment_.center.addObserver(QString::fromLatin1(kShellOpenRequestedNotification),
                                                     [this](const Notification&) { applyPendingRoute(); });
    quickDisableRequested_ = environment_.quickDisable.onRequest([this] { handleQuickDisableRequest(); });
}

ShellRootModel::~ShellRootModel() = default;

void ShellRootModel::later(std::function<void()> work) {
    RunLoop::main().post([alive = liveness_.watch(), work = std::move(work)] {
        if (alive.alive()) {
            work();
        }
    });
}

ShellRootModel::Page ShellRootModel::page() const {
    const RedesignRoute& current = *route;
    switch (current.kind) {
    case RedesignRoute::Kind::websites:
        return Page::websites;
    case RedesignRoute::Kind::group:
        return std::find(groupIds_.begin(), groupIds_.end(), current.groupId) != groupIds_.end() ? Page::groupEditor
                                                                                                 : Page::websites;
    case RedesignRoute::Kind::kivoSettings:
        if (std::find(kivoIDs->begin(), kivoIDs->end(), current.kivoId) != kivoIDs->end()) {
            return Page::kivoSettings;
        }
        [[fallthrough]];
    case RedesignRoute::Kind::kivo:
        return kivoIDs->empty() ? Page::kivoEmpty : Page::kivoList;
    case RedesignRoute::Kind::dailyGoal:
        break;
    }
    return Page::dailyGoal;
}

void ShellRootModel::onAppear() {
    Logger::logPlainEvent(QStringLiteral("settingsOnAppear"));
    if (!environment_.suite.boolForKey(QString::fromLatin1(kOnboardingSettingsKey))) {
        Logger::logPlainEvent(QStringLiteral("onboardingHomeTriggered"));
        environment_.suite.setBool(QString::fromLatin1(kOnboardingSettingsKey), true);
        enableLaunchAtLogin(environment_.loginItem, environment_.settings,
                            QStringLiteral("onboardingEnabledLaunchAtLoginByDefault"));
        // While the first run shows, its own browser step takes the place of the permissions sheet.
        if (!*showsFirstRun) {
            tool.set(ShellTool::browserPermissions);
        }
    }
    updateShortcutsEnabled();
    applyPendingRoute();
}

void ShellRootModel::updateShortcutsEnabled() {
    shortcutsEnabled.set(!isOnboarding());
    onboardingOnScreen() = isOnboarding();
}

void ShellRootModel::setRoute(const RedesignRoute& next) {
    route.set(next);
    if (next.kind == RedesignRoute::Kind::group) {
        later([this, id = next.groupId] { selectGroup(id); });
    }
}

void ShellRootModel::applyPendingRoute() {
    if (!pendingShellRoute() || isOnboarding()) {
        return;
    }
    const RedesignRoute taken = *pendingShellRoute();
    pendingShellRoute().reset();
    setRoute(taken);
}

void ShellRootModel::setShowsFirstRun(bool shows) {
    showsFirstRun.set(shows);
    updateShortcutsEnabled();
    applyPendingRoute();
}

void ShellRootModel::setShowsLaunchAtLoginPrompt(bool shows) {
    showsLaunchAtLoginPrompt.set(shows);
    updateShortcutsEnabled();
    if (!shows && *showsPermissionsAfterPrompt) {
        showsPermissionsAfterPrompt.set(false);
        tool.set(ShellTool::browserPermissions);
    }
    applyPendingRoute();
}

void ShellRootModel::finishFirstRun() {
    showsFirstRun.set(false);
    setRoute(RedesignRoute::websites());
    // A route asked for while the first run showed replaces the websites page.
    updateShortcutsEnabled();
    applyPendingRoute();
}

void ShellRootModel::handleQuickDisableRequest() {
    if (!isOnboarding()) {
        // The request stays raised for the quick-disable tile of the websites page.
        setRoute(RedesignRoute::websites());
        return;
    }
    QuickDisableDrawerState* state = &environment_.quickDisable;
    later([state] { state->isRequested.set(false); });
}

void ShellRootModel::syncRouteWithGroups(const std::vector<QUuid>& ids) {
    if (route->kind != RedesignRoute::Kind::group) {
        return;
    }
    const auto found = std::find(ids.begin(), ids.end(), route->groupId);
    if (found == ids.end()) {
        setRoute(RedesignRoute::websites());
        return;
    }
    const int position = static_cast<int>(found - ids.begin());
    if (position != *environment_.engine.index) {
        later([this, position] { environment_.engine.index.set(position); });
    }
}

void ShellRootModel::selectGroup(const QUuid& id) {
    const auto& groups = environment_.engine.rizovOdurivInstances.get();
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const RizovOdurivInstance& g) { return g.id == id; });
    if (found == groups.end()) {
        return;
    }
    // Each announcement rebuilds every view of the engine (the sidebar's rows among them): only changes are sent.
    environment_.engine.groupNameLimitMessage.setIfChanged(QString());
    environment_.engine.pauseMessageWarning.setIfChanged(QString());
    environment_.engine.index.setIfChanged(static_cast<int>(found - groups.begin()));
}

std::optional<QUuid> ShellRootModel::addNewGroup() {
    RizovOdurivState& engine = environment_.engine;
    if (engine.rizovOdurivInstances->size() >= kMaximumGroupCount) {
        log(LogCategory::SETT, QStringLiteral("Add websites ignored: 10 groups"));
        return std::nullopt;
    }
    engine.groupNameLimitMessage.set(QString());
    engine.pauseMessageWarning.set(QString());
    const std::optional<QUuid> id = makeNewGroup(engine);
    if (!id) {
        return std::nullopt;
    }
    engine.index.set(static_cast<int>(engine.rizovOdurivInstances->size()) - 1);
    return id;
}

void ShellRootModel::addGroupAndOpen() {
    if (const std::optional<QUuid> id = addNewGroup()) {
        setRoute(RedesignRoute::group(*id));
    }
}

void ShellRootModel::addKivo() {
    log(LogCategory::APP, QStringLiteral("Add Kivo clicked"));
}

void ShellRootModel::setKivoIDs(const std::vector<QString>& ids) {
    if (ids == *kivoIDs) {
        return;
    }
    kivoIDs.set(ids);
    if (route->kind == RedesignRoute::Kind::kivoSettings && std::find(ids.begin(), ids.end(), route->kivoId) == ids.end()) {
        setRoute(RedesignRoute::kivo());
    }
}

}  // namespace plumloft
