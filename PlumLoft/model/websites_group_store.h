#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/model/group_limit_settings.h"
#include "PlumLoft/model/group_list_host.h"

namespace plumloft {

// The editor of one group of the engine's list, found again by id for every operation (it keeps no copy, so a
// store made before another screen changed the list still edits the current group). Screens make one per edit.
//
// Every mutation runs one cycle: copy the group, apply the change, restart the streak when `reasons` is not
// empty, and, only when the group now differs, write it back, re-check conflicts, send one "streakFailed" per
// reason and save. Whether an edit loosens the group, and asking the settings lock first, are the caller's
// business (GroupLimitSettings::loosenings, timeWindowsLoosened). A group that is gone makes every mutation a
// no-op. Main thread only.
class WebsitesGroupStore {
public:
    using Reasons = std::vector<QString>;

    WebsitesGroupStore(GroupListHost& state, const QUuid& id) : state_(&state), id_(id) {}

    const QUuid& id() const { return id_; }
    // The position of the first group with the id, or none.
    std::optional<size_t> index() const;
    // A copy of that group, or none.
    std::optional<RizovOdurivInstance> group() const;

    // "saveInstance" (properties to the log only) when the group exists, then the engine saves the whole list
    // and asks the block pages to refresh, whether or not the group exists.
    void save() const;

    // The common cycle with the caller's change.
    void update(const Reasons& reasons, const std::function<void(RizovOdurivInstance&)>& change) const;
    // Switches the group on or off; the streak restarts either way.
    void setEnabled(const Reasons& reasons, bool enabled) const;
    void setAllowListMode(const Reasons& reasons, bool on) const;
    void setAdultSitesBlocked(const Reasons& reasons, bool on) const;
    // A block rule for `pattern` unless one exists (the pattern is used as given).
    void addSite(const Reasons& reasons, const QString& pattern) const;
    void setName(const Reasons& reasons, const QString& name) const;
    // The rule with `ruleId` becomes `rule` (keeping the id); nothing when no rule has it.
    void updateRule(const Reasons& reasons, const QString& ruleId, const MatchedSiteInfo& rule) const;
    void appendRule(const Reasons& reasons, const MatchedSiteInfo& rule) const;
    // Appends in order, without looking for duplicates.
    void addApps(const Reasons& reasons, const std::vector<BlockedAppInfo>& apps) const;
    void setLimitSettings(const Reasons& reasons, const GroupLimitSettings& settings) const;
    // Windows made from the legacy schedule are stored first when the group's own are not valid; then the new
    // buckets with the legacy fields derived from them.
    void setTimeWindows(const Reasons& reasons, const std::vector<ScheduleBucket>& buckets) const;

private:
    GroupListHost* state_;
    QUuid id_;
};

inline constexpr size_t kMaximumGroupCount = 10;

// Makes, stores and returns a new group with the default time windows; none when ten groups exist. Its id
// joins `newGroupIds`. No "saveInstance" and no refresh broadcast.
std::optional<QUuid> makeNewGroup(GroupListHost& state);

// Groups created in this run and not yet opened in the group editor, whose first visit skips the settings
// lock. Process-wide, main thread only, never stored.
std::set<QUuid>& newGroupIds();
// The existing group the user picked for new sites; the group editor clears it when it opens that group.
std::optional<QUuid>& addWebsitesTargetGroupId();

}  // namespace plumloft
