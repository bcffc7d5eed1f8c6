// The engine's group list: the operations the screens and the group store call, and its persistence.

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/blocking/rule_conflict_check.h"
#include "PlumLoft/model/group_list_document.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"

namespace plumloft {

void RizovOdurivState::addGroup() {
    rizovOdurivInstances.modify([](std::vector<RizovOdurivInstance>& groups) { groups.emplace_back(); });
    saveGroups();
}

void RizovOdurivState::appendGroup(const RizovOdurivInstance& group) {
    rizovOdurivInstances.modify([&](std::vector<RizovOdurivInstance>& groups) { groups.push_back(group); });
    saveGroups();
}

void RizovOdurivState::removeGroup(size_t position) {
    if (position >= rizovOdurivInstances->size()) {
        return;
    }
    if (position != 0) {
        index.set(static_cast<int>(position) - 1);
    }
    rizovOdurivInstances.modify(
        [&](std::vector<RizovOdurivInstance>& groups) { groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(position)); });
    saveGroups();
}

void RizovOdurivState::removeApps(const QString& bundleId, size_t position) {
    if (position >= rizovOdurivInstances->size()) {
        return;
    }
    restartStreak(position);
    Logger::logEvent(QStringLiteral("streakFailed"), {{QStringLiteral("reason"), QStringLiteral("# of apps reduced")}});
    rizovOdurivInstances.modify([&](std::vector<RizovOdurivInstance>& groups) {
        std::erase_if(groups[position].apps, [&](const BlockedAppInfo& app) { return app.appBundle == bundleId; });
    });
}

void RizovOdurivState::removeWebsites(const QString& ruleId, size_t position) {
    if (position >= rizovOdurivInstances->size()) {
        return;
    }
    restartStreak(position);
    Logger::logEvent(QStringLiteral("streakFailed"), {{QStringLiteral("reason"), QStringLiteral("# of web domains reduced")}});
    rizovOdurivInstances.modify([&](std::vector<RizovOdurivInstance>& groups) {
        std::erase_if(groups[position].customSites, [&](const MatchedSiteInfo& rule) { return rule.id == ruleId; });
    });
}

void RizovOdurivState::resetStreak(const QString& reason) {
    const int selected = index.get();
    if (selected < 0) {
        return;
    }
    resetStreak(reason, static_cast<size_t>(selected));
}

void RizovOdurivState::resetStreak(const QString& reason, size_t position) {
    if (position >= rizovOdurivInstances->size()) {
        return;
    }
    restartStreak(position);
    Logger::logEvent(QStringLiteral("streakFailed"), {{QStringLiteral("reason"), reason}});
    saveGroups();
}

void RizovOdurivState::replaceGroup(size_t position, const RizovOdurivInstance& group) {
    if (position >= rizovOdurivInstances->size()) {
        return;
    }
    rizovOdurivInstances.modify([&](std::vector<RizovOdurivInstance>& groups) { groups[position] = group; });
}

void RizovOdurivState::checkGroupConflicts() {
    announceGroupConflicts(snapshot()->groups);
}

void RizovOdurivState::announceGroupConflicts(const std::shared_ptr<const GroupsView>& groups) {
    if (groups != conflictsCheckedFor_) {
        if (!conflictsCheckedFor_ || !RuleConflictCheck::sameFindings(conflictsCheckedFor_->groups(), groups->groups())) {
            conflictsMessage_ = RuleConflictCheck::message(*groups);
        }
        conflictsCheckedFor_ = groups;
    }
    // Announced again even when known: its observers hear of each check, as they always did.
    groupOverlapsMessage.set(conflictsMessage_);
}

void RizovOdurivState::saveGroups() {
    GroupListDocument::save(suite_, rizovOdurivInstances.get(), groupListEncoder_);
    broadcastRefreshConfig();
}

void RizovOdurivState::reloadGroupsFromStore() {
    auto result = GroupListDocument::load(suite_);
    rizovOdurivInstances.set(result.status == GroupListDocument::LoadResult::Status::loaded ? std::move(result.groups)
                                                                                            : std::vector<RizovOdurivInstance>{});
    index.set(0);
    checkGroupConflicts();
    broadcastRefreshConfig();
}

bool RizovOdurivState::loadGroups() {
    auto result = GroupListDocument::load(suite_);
    if (result.status == GroupListDocument::LoadResult::Status::loaded) {
        rizovOdurivInstances.set(std::move(result.groups));
    }
    return result.status != GroupListDocument::LoadResult::Status::unreadable || !result.backupKey.isEmpty();
}

}  // namespace plumloft
