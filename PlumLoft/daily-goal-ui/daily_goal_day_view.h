#pragma once

#include <functional>

#include "PlumLoft/daily-goal-ui/daily_goal_observed.h"
#include "PlumLoft/daily-goal-ui/daily_goal_rows.h"
#include "viewkit/component.h"

namespace plumloft {

// The breakdown of one day: the verdict in a large dial, the day's facts, the distracting, other and productive
// items with their actions, and a pager to the days around it. Today follows the recorder live. Reads everything
// afresh on each drawing; moving between days only asks the owner.
class DailyGoalDayView : public viewkit::Component {
public:
    DailyGoalDayView(int daysAgo, int maxDaysAgo, std::function<void(int)> onSelect, std::function<void()> onBack,
                     DailyGoalBlockAction onBlock, DailyGoalGroupsSource groups);
    viewkit::View body() override;

private:
    viewkit::View pager() const;

    int daysAgo_;
    int maxDaysAgo_;
    std::function<void(int)> onSelect_;
    std::function<void()> onBack_;
    DailyGoalBlockAction onBlock_;
    DailyGoalGroupsSource groups_;
    viewkit::ObservedObject<DailyGoalModel> model_{this, observedDailyGoalModel()};
    viewkit::ObservedObject<DailyGoalSettings> settings_{this, observedDailyGoalSettings()};
};

// A titled section of a daily-goal page: the optional dot in `dot`, the title as a heading, the value at the far
// end, and under it a card of the note and the rows.
viewkit::View dailyGoalSection(const QString& title, const QString& value, const viewkit::Color* dot,
                               const std::optional<QString>& note, viewkit::Views rows);

// The colour of a category's bars and dot: warning, accent or positive.
const viewkit::Color& dailyGoalCategoryColor(DailyGoalCategory category);

// The strip above a daily-goal page's content, where the window's title bar lies.
inline constexpr double kDailyGoalTopStrip = 52;
inline constexpr double kDailyGoalPageWidth = 600;

}  // namespace plumloft
