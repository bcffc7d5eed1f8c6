#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "PlumLoft/daily-goal-ui/daily_goal_day_facts.h"
#include "PlumLoft/daily-goal-ui/daily_goal_row_accessory.h"
#include "PlumLoft/screentime/daily_goal_day_summary.h"

namespace plumloft {

class DailyGoalApps;
class DailyGoalModel;
class DailyGoalSettings;

// One item's row in a breakdown or the most-used list.
struct DailyGoalItemRow {
    ScreenTimeItem item;
    DailyGoalCategory category = DailyGoalCategory::other;
    QString name;
    // formatSpentSeconds of the item's seconds.
    QString timeText;
    // The bar's length as a share of the row's width, 0 to 1 (the screen keeps a bar at least 4 points long).
    double barFraction = 0;
    DailyGoalRowAccessoryContent accessory;

    bool operator==(const DailyGoalItemRow&) const = default;
};

// The row that closes a section for the items it does not list.
struct DailyGoalOtherRow {
    static constexpr char kName[] = "Other";
    int count = 0;
    // "1 more", "2 more".
    QString detail;
    QString timeText;
    double barFraction = 0;

    bool operator==(const DailyGoalOtherRow&) const = default;
};

// A section of a breakdown: the day's items of one category, the five largest of at least a minute as rows.
struct DailyGoalDaySection {
    DailyGoalCategory category = DailyGoalCategory::other;
    // "Distracting sites and apps", "Other sites and apps" (or "Sites and apps" on a day without distracting
    // items), "Productive".
    QString title;
    QString valueText;
    // "Not counted toward your goal." for productive time.
    std::optional<QString> note;
    std::vector<DailyGoalItemRow> rows;
    // Only for 30 seconds or more of the items not listed.
    std::optional<DailyGoalOtherRow> other;

    bool operator==(const DailyGoalDaySection&) const = default;
};

// Everything the breakdown of one day shows, read afresh from the model on every drawing. Today follows the
// recorder live; an earlier day shows its sealed minutes and goal when it has a verdict.
struct DailyGoalDayContent {
    static constexpr char kBackLabel[] = "Back to Daily goal";
    static constexpr char kPreviousLabel[] = "Previous day";
    static constexpr char kNextLabel[] = "Next day";
    static constexpr char kFactsTitle[] = "Screen time";
    static constexpr char kNothingRecorded[] = "Nothing was recorded on this day.";

    int daysAgo = 0;
    // "Today, May 15" or "Tuesday, May 14".
    QString title;
    // The pager's label: "Today", "Yesterday" or the weekday.
    QString dayLabel;
    bool canGoToPreviousDay = false;
    bool canGoToNextDay = false;

    // Without a summary only the title, kNothingRecorded and the pager show.
    bool hasSummary = false;
    qint64 usedMinutes = 0;
    qint64 goalMinutes = 0;
    // The verdict inside the large dial: "3h 10m" over "Left on 4h goal", "Over 4h goal", "Right on 4h goal",
    // "Under 4h goal".
    QString largeText;
    QString caption;
    // The "Screen time" card, shown when there are facts; its value is the used time.
    QString factsValueText;
    std::vector<DailyGoalDayFacts::Fact> facts;
    // Distracting, other and productive, each only when the day has such items.
    std::vector<DailyGoalDaySection> sections;
    // "No screen time yet today." or "No screen time on this day." for a summary without items.
    std::optional<QString> emptyText;

    // `maxDaysAgo` is the oldest day the pager may reach.
    static DailyGoalDayContent make(int daysAgo, int maxDaysAgo, DailyGoalModel& model, const DailyGoalSettings& settings,
                                    const std::vector<RizovOdurivInstance>& groups, const DailyGoalApps& apps);
};

// The texts of an item row shared by the breakdown and the most-used list.
DailyGoalItemRow dailyGoalItemRow(const ScreenTimeItem& item, DailyGoalCategory category, qint64 seconds, double scale,
                                  const std::vector<RizovOdurivInstance>& groups, const DailyGoalApps& apps);

}  // namespace plumloft
