#include "PlumLoft/model/websites_group_store.h"

#include <algorithm>

#include "PlumLoftMacCore/time_windows.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"

namespace plumloft {

std::optional<size_t> WebsitesGroupStore::index() const {
    const auto& groups = state_->groups();
    const auto it = std::find_if(groups.begin(), groups.end(), [this](const RizovOdurivInstance& g) { return g.id == id_; });
    if (it == groups.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(it - groups.begin());
}

std::optional<RizovOdurivInstance> WebsitesGroupStore::group() const {
    if (const auto position = index()) {
        return state_->groups()[*position];
    }
    return std::nullopt;
}

void WebsitesGroupStore::save() const {
    if (const auto current = group()) {
        Logger::logEvent(QStringLiteral("saveInstance"), current->analyticsDictionary(), true);
    }
    state_->saveGroups();
}

void WebsitesGroupStore::update(const Reasons& reasons, const std::function<void(RizovOdurivInstance&)>& change) const {
    const auto position = index();
    if (!position) {
        return;
    }
    const RizovOdurivInstance old = state_->groups()[*position];
    RizovOdurivInstance edited = old;
    change(edited);
    if (!reasons.empty()) {
        edited.streakStart = Clock::current().now();
    }
    if (edited == old) {
        return;
    }
    state_->replaceGroup(*position, edited);
    state_->checkGroupConflicts();
    for (const QString& reason : reasons) {
        Logger::logEvent(QStringLiteral("streakFailed"), {{QStringLiteral("reason"), reason}});
    }
    save();
}

void WebsitesGroupStore::setEnabled(const Reasons& reasons, bool enabled) const {
    update(reasons, [enabled](RizovOdurivInstance& g) {
        g.isDisabled = !enabled;
        g.streakStart = Clock::current().now();
    });
}

void WebsitesGroupStore::setAllowListMode(const Reasons& reasons, bool on) const {
    update(reasons, [on](RizovOdurivInstance& g) { g.bool9 = on; });
}

void WebsitesGroupStore::setAdultSitesBlocked(const Reasons& reasons, bool on) const {
    update(reasons, [on](RizovOdurivInstance& g) { g.bool1 = on; });
}

void WebsitesGroupStore::addSite(const Reasons& reasons, const QString& pattern) const {
    update(reasons, [&pattern](RizovOdurivInstance& g) { g.addBlockedSite(pattern); });
}

void WebsitesGroupStore::setName(const Reasons& reasons, const QString& name) const {
    update(reasons, [&name](RizovOdurivInstance& g) { g.groupName = name; });
}

void WebsitesGroupStore::updateRule(const Reasons& reasons, const QString& ruleId, const MatchedSiteInfo& rule) const {
    update(reasons, [&](RizovOdurivInstance& g) { g.replaceRule(ruleId, rule); });
}

void WebsitesGroupStore::appendRule(const Reasons& reasons, const MatchedSiteInfo& rule) const {
    update(reasons, [&rule](RizovOdurivInstance& g) { g.customSites.push_back(rule); });
}

void WebsitesGroupStore::addApps(const Reasons& reasons, const std::vector<BlockedAppInfo>& apps) const {
    update(reasons, [&apps](RizovOdurivInstance& g) { g.apps.insert(g.apps.end(), apps.begin(), apps.end()); });
}

void WebsitesGroupStore::setLimitSettings(const Reasons& reasons, const GroupLimitSettings& settings) const {
    update(reasons, [&settings](RizovOdurivInstance& g) { settings.applyTo(g); });
}

void WebsitesGroupStore::setTimeWindows(const Reasons& reasons, const std::vector<ScheduleBucket>& buckets) const {
    update(reasons, [&buckets](RizovOdurivInstance& g) {
        g.materializeTimeWindows();
        g.setTimeWindows(buckets);
    });
}

std::optional<QUuid> makeNewGroup(GroupListHost& state) {
    if (state.groups().size() >= kMaximumGroupCount) {
        return std::nullopt;
    }
    RizovOdurivInstance group;
    if (auto buckets = TimeWindows::defaultBuckets(); !buckets.empty()) {
        group.setTimeWindows(std::move(buckets));
    }
    newGroupIds().insert(group.id);
    state.appendGroup(group);
    return group.id;
}

std::set<QUuid>& newGroupIds() {
    static std::set<QUuid> ids;
    return ids;
}

std::optional<QUuid>& addWebsitesTargetGroupId() {
    static std::optional<QUuid> id;
    return id;
}

}  // namespace plumloft
