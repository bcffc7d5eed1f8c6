#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "shared-core/schedule_bucket.h"

namespace plumloft {

// What a group's rule summary is made from; the group model derives it from a blocking group.
struct GroupRuleInputs {
    bool isDisabled = false;
    // The exercise chosen for the group instead of waiting, if any.
    std::optional<QString> interventionName;
    int pauseSeconds = 0;
    int unlockSeconds = 0;
    std::optional<int> dailyOpensGoal;
    bool blockAfterMaxOpens = false;
    bool countOpensPerApp = false;
    int appCount = 0;
    // Website rules that block (plus one in allow-list mode).
    int siteCount = 0;
    // The group blocks the adult-site list.
    bool includesSiteList = false;
    std::vector<ScheduleBucket> timeWindows;

    bool operator==(const GroupRuleInputs&) const = default;
};

}  // namespace plumloft
