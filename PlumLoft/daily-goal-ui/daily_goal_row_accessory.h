#pragma once

#include <QString>
#include <vector>

#include "PlumLoft/screentime/daily_goal_classifier.h"
#include "PlumLoft/screentime/screen_time_item.h"

namespace plumloft {

class DailyGoalApps;
class DailyGoalSettings;
struct RizovOdurivInstance;

// What ends an item's row on the daily-goal screens: for an item of the category other that may be blocked, the
// buttons "Productive" and "Block"; for a distracting item, the name of the first group that holds it; otherwise
// nothing (the row keeps the accessory's width all the same).
struct DailyGoalRowAccessoryContent {
    enum class Kind { empty, actions, groupChip };

    static constexpr char kProductiveTitle[] = "Productive";
    static constexpr char kBlockTitle[] = "Block";
    static constexpr char kProductiveTooltip[] = "Its time won\u2019t count toward your goal.";

    Kind kind = Kind::empty;
    // Actions: "Mark <name> as productive" and "Block <name>".
    QString productiveAccessibilityLabel;
    QString blockAccessibilityLabel;
    // Group chip: the group's name (also its tooltip) and "In <name>".
    QString groupName;
    QString groupAccessibilityLabel;

    static DailyGoalRowAccessoryContent make(const ScreenTimeItem& item, DailyGoalCategory category,
                                             const std::vector<RizovOdurivInstance>& groups, const DailyGoalApps& apps);

    bool operator==(const DailyGoalRowAccessoryContent&) const = default;
};

// "Productive": the item's time stops counting against the goal. An item that the picker would not list is added
// to its added list so that it stays there; then "dailyGoalMarkedProductive" is sent with its kind.
void markDailyGoalItemProductive(const ScreenTimeItem& item, DailyGoalSettings& settings, const DailyGoalApps& apps);

// The first group in list order that holds the item, enabled or not: an application by its identifier, a site
// by a block rule of a group that is not in allow-list mode, matched against "https://<site>/" as the blocker
// matches addresses. Null when none does.
const RizovOdurivInstance* firstGroupContainingItem(const ScreenTimeItem& item, const std::vector<RizovOdurivInstance>& groups);

}  // namespace plumloft
