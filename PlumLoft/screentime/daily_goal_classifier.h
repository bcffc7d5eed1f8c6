#pragma once

#include <QString>
#include <set>
#include <vector>

#include "PlumLoft/model/matched_site_info.h"
#include "PlumLoft/screentime/screen_time_item.h"

namespace plumloft {

class DailyGoalEngineLink;
class DailyGoalSettings;

// How an item's time counts for the daily goal: distracting and other time count against it, productive time
// does not.
enum class DailyGoalCategory { distracting, other, productive };

// Sorts applications and sites into categories from the user's productive lists and the blocking groups, whose
// rules match a site exactly as the blocker matches it. Productive beats distracting; what matches nothing is other. A plain
// value, rebuilt whenever the settings or the groups change.
struct DailyGoalClassifier {
    std::set<QString> productiveApps;
    // In the settings' order.
    std::vector<QString> productiveSites;
    // Apps of every group that is not in allow-list mode, enabled or not.
    std::set<QString> limitedApps;
    // The block rules of those groups, group by group in list order.
    std::vector<MatchedSiteInfo> limitedRules;
    // This program's own identifiers: time spent in it goes to setting limits, not to the day's use, so it is
    // never counted against the goal.
    std::set<QString> ownApps;

    // `link` may be null: no groups, so nothing is distracting.
    static DailyGoalClassifier build(const DailyGoalSettings& settings, const DailyGoalEngineLink* link);

    DailyGoalCategory category(const ScreenTimeItem& item) const;

    bool operator==(const DailyGoalClassifier& other) const = default;
};

}  // namespace plumloft
