#include "PlumLoft/websites-home/websites_home_model.h"

#include <algorithm>
#include <set>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

namespace {

std::set<QUuid> groupIds(const RizovOdurivState& engine) {
    std::set<QUuid> ids;
    for (const RizovOdurivInstance& group : engine.rizovOdurivInstances.get()) {
        ids.insert(group.id);
    }
    return ids;
}

}  // namespace

WebsitesHomeModel::WebsitesHomeModel(RizovOdurivState& engine, PasswordGateManager& gate, NotificationCenter& center,
                                     Callbacks callbacks)
    : engine_(engine), gate_(gate), callbacks_(std::move(callbacks)) {
    locksReengaged_ = center.addObserver(QString::fromLatin1(kLocksReengagedNotification),
                                         [this](const Notification&) { closingGroup.set(std::nullopt); });
    // The gate announces before it changes: whether it is locked is read on the next turn.
    gateChanged_ = gate_.objectWillChange().connect([this, alive = liveness_.watch()] {
        RunLoop::main().post([this, alive] {
            if (alive.alive() && closingGroup->has_value() && gate_.isLocked()) {
                closingGroup.set(std::nullopt);
            }
        });
    });
}

WebsitesHomeModel::~WebsitesHomeModel() = default;

bool WebsitesHomeModel::showsAddButton() const {
    return !(gate_.isLocked() && engine_.rizovOdurivInstances->size() >= kMaximumGroupCount);
}

bool WebsitesHomeModel::canAddGroup() const {
    return engine_.rizovOdurivInstances->size() < kMaximumGroupCount;
}

void WebsitesHomeModel::addWebsitesTapped() {
    if (!engine_.rizovOdurivInstances->empty() && !gate_.isLocked()) {
        showAddChoice.set(true);
        return;
    }
    startNewGroupFlow();
}

void WebsitesHomeModel::chooseAddTarget(const AddWebsitesChoice& choice) {
    pendingAddChoice.set(choice);
    showAddChoice.set(false);
}

void WebsitesHomeModel::applyPendingChoice() {
    const std::optional<AddWebsitesChoice> choice = *pendingAddChoice;
    if (!choice) {
        return;
    }
    pendingAddChoice.set(std::nullopt);
    if (!choice->existingGroup) {
        startNewGroupFlow();
        return;
    }
    const QUuid id = *choice->existingGroup;
    const auto& groups = engine_.rizovOdurivInstances.get();
    if (std::none_of(groups.begin(), groups.end(), [&](const RizovOdurivInstance& g) { return g.id == id; })) {
        return;
    }
    addWebsitesTargetGroupId() = id;
    callbacks_.onOpenGroup(id);
}

void WebsitesHomeModel::startNewGroupFlow() {
    const std::set<QUuid> before = groupIds(engine_);
    callbacks_.onAddWebsites();
    for (const QUuid& id : groupIds(engine_)) {
        if (!before.contains(id)) {
            newGroupIds().insert(id);
        }
    }
    // When the root's action added nothing, the page makes the group itself (none with ten groups).
    RunLoop::main().post([this, alive = liveness_.watch(), count = before.size()] {
        if (!alive.alive() || engine_.rizovOdurivInstances->size() != count) {
            return;
        }
        if (const std::optional<QUuid> id = makeNewGroup(engine_)) {
            callbacks_.onOpenGroup(*id);
        }
    });
}

void WebsitesHomeModel::requestCloseGroup(const QUuid& id) {
    gate_.requestAccess([this, alive = liveness_.watch(), id] {
        if (alive.alive()) {
            closingGroup.set(id);
        }
    });
}

}  // namespace plumloft
