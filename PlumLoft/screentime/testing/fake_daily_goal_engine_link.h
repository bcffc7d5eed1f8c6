#pragma once

#include <vector>

#include "PlumLoft/screentime/daily_goal_engine_link.h"

namespace plumloft::testing {

// The engine's group list for daily-goal tests.
class FakeDailyGoalEngineLink final : public DailyGoalEngineLink {
public:
    const std::vector<RizovOdurivInstance>& groups() const override { return groups_; }
    std::vector<QString> ownApplicationIds() const override { return {QStringLiteral("com.quenbrook.plumloftapp")}; }

    // Replaces the list and tells the subscribers, as the engine does after each change.
    void setGroups(std::vector<RizovOdurivInstance> groups) {
        groups_ = std::move(groups);
        groupsChanged.send();
    }

private:
    std::vector<RizovOdurivInstance> groups_;
};

// A group that limits `apps` and blocks or allows sites by the given rules.
inline RizovOdurivInstance makeGroup(std::vector<QString> apps, std::vector<MatchedSiteInfo> rules, bool allowList = false) {
    RizovOdurivInstance group;
    for (const QString& app : apps) {
        group.apps.push_back(BlockedAppInfo::make(QString(), app, app));
    }
    group.customSites = std::move(rules);
    group.bool9 = allowList;
    return group;
}

}  // namespace plumloft::testing
