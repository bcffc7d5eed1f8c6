#include "PlumLoft/blocking/engine_snapshot.h"

#include <algorithm>

#include "PlumLoft/blocking/group_pause_values.h"
#include "PlumLoftMacCore/time_windows.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

std::vector<const std::vector<MatchedSiteInfo>*> ruleLists(const std::vector<RizovOdurivInstance>& groups) {
    std::vector<const std::vector<MatchedSiteInfo>*> lists;
    lists.reserve(groups.size());
    for (const RizovOdurivInstance& group : groups) {
        lists.push_back(&group.customSites);
    }
    return lists;
}

bool sameRules(const std::vector<RizovOdurivInstance>& a, const std::vector<RizovOdurivInstance>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const RizovOdurivInstance& x, const RizovOdurivInstance& y) { return x.customSites == y.customSites; });
}

}  // namespace

std::shared_ptr<const GroupsView::Compiled> GroupsView::compile(const RizovOdurivInstance& group) {
    auto compiled = std::make_shared<Compiled>();
    compiled->idText = uuidString(group.id);
    compiled->opensKeys.reserve(group.customSites.size());
    for (const MatchedSiteInfo& rule : group.customSites) {
        compiled->opensKeys.push_back(compiled->idText + QLatin1Char('|') + rule.id);
    }
    compiled->offWhitelistKey = compiled->idText + QStringLiteral("|off-whitelist");
    compiled->validWindows = group.validTimeWindows();
    compiled->websitePauseBase = GroupPauseValues::websiteBase(group, compiled->idText);
    compiled->alwaysOn = !compiled->validWindows && !group.isDisabled && group.alwaysActive;
    if (!compiled->validWindows && !compiled->alwaysOn) {
        RizovOdurivInstance legacy = group;
        legacy.timeWindows.reset();
        legacy.customSites.clear();
        legacy.apps.clear();
        compiled->legacyOnly = std::move(legacy);
    }
    return compiled;
}

GroupsView::GroupsView(std::vector<RizovOdurivInstance> groups) : GroupsView(std::move(groups), nullptr) {}

GroupsView::GroupsView(std::vector<RizovOdurivInstance> groups, const GroupsView* previous) : groups_(std::move(groups)) {
    index_ = previous && sameRules(previous->groups_, groups_) ? previous->index_
                                                               : std::make_shared<const RuleIndex>(ruleLists(groups_));
    compiled_.reserve(groups_.size());
    timelessActive_.reserve(groups_.size());
    timelessStrict_.reserve(groups_.size());
    for (size_t i = 0; i < groups_.size(); ++i) {
        const RizovOdurivInstance& group = groups_[i];
        // What is worked out of a group depends on the group alone: a group equal to the one at its place before
        // shares that work (an edit of one group spares the others their id texts and opens keys).
        const bool unchanged = previous && i < previous->groups_.size() && previous->groups_[i] == group;
        const std::shared_ptr<const Compiled> compiled = unchanged ? previous->compiled_[i] : compile(group);
        const bool timedActivity = !group.isDisabled && !compiled->alwaysOn;
        timelessActive_.push_back(timedActivity ? 0 : compiled->alwaysOn ? 2 : 1);
        timelessStrict_.push_back(compiled->validWindows ? 0 : group.strictBlockedEnabled ? 2 : 1);
        anyValidWindows_ = anyValidWindows_ || compiled->validWindows.has_value();
        anyBlocksAdultSites_ = anyBlocksAdultSites_ || group.blocksAdultSites();
        compiled_.push_back(compiled);
    }
    const auto known = [](int8_t state) { return state != 0; };
    if (std::all_of(timelessActive_.begin(), timelessActive_.end(), known) &&
        std::all_of(timelessStrict_.begin(), timelessStrict_.end(), known)) {
        appendByPriority(
            timelessPriorityOrder_.emplace(), [this](size_t g) { return timelessActive_[g] == 2; },
            [this](size_t g) { return timelessStrict_[g] == 2; });
    }
}

bool GroupsView::isActive(size_t index, Date now, const Calendar& calendar) const {
    const Compiled& compiled = *compiled_[index];
    if (groups_[index].isDisabled) {
        return false;
    }
    if (compiled.validWindows) {
        return TimeWindows::isActive(*compiled.validWindows, now, calendar);
    }
    return compiled.alwaysOn || compiled.legacyOnly->isActive(now, calendar);
}

bool GroupsView::isStrictBlocked(size_t index, Date now, const Calendar& calendar) const {
    const Compiled& compiled = *compiled_[index];
    if (compiled.validWindows) {
        return TimeWindows::isStrictActive(*compiled.validWindows, now, calendar);
    }
    return groups_[index].strictBlockedEnabled;
}

bool GroupsView::isStrictByTimeWindows(size_t index, Date now, const Calendar& calendar) const {
    const Compiled& compiled = *compiled_[index];
    return compiled.validWindows && TimeWindows::isStrictActive(*compiled.validWindows, now, calendar);
}

EngineSnapshot EngineSnapshot::empty() {
    EngineSnapshot snapshot;
    snapshot.groups = std::make_shared<const GroupsView>(std::vector<RizovOdurivInstance>{});
    snapshot.unlocks = std::make_shared<const UnlockTable>();
    snapshot.opensByWebRule = std::make_shared<const DailyOpensTable>();
    snapshot.opensByGroupId = std::make_shared<const DailyOpensTable>();
    return snapshot;
}

}  // namespace plumloft
