#pragma once

#include <QString>
#include <QStringList>

#include "PlumLoft/daily-goal-ui/daily_goal_menu_options.h"
#include "shared-core/day_flags.h"

namespace plumloft {

class DailyGoalSettings;
class Defaults;

// The daily-goal settings sheet and the productive sheet above it. Every control writes straight to its setting,
// so closing either sheet undoes nothing; the notification rows are DailyGoalNotificationRowsContent.
struct DailyGoalSettingsSheetContent {
    static constexpr char kTitle[] = "Daily goal settings";
    static constexpr char kGoalTitle[] = "Daily goal";
    static constexpr char kProductiveTitle[] = "Productive";
    static constexpr char kHabitsHeading[] = "Screen habits";
    static constexpr char kHabitsText[] = "Set your work hours and bedtime so this measures your typical day.";
    static constexpr char kWorkTitle[] = "Work or study";
    static constexpr char kWorkStartTitle[] = "Work start";
    static constexpr char kWorkTo[] = "to";
    static constexpr char kWorkEndTitle[] = "Work end";
    static constexpr char kBedtimeTitle[] = "Bedtime";
    static constexpr char kNotificationsHeading[] = "Notifications";
    static constexpr char kCountingText[] =
        "Counts time on this computer while PlumLoft is running. Websites count in the browsers listed under Settings, Browsers; "
        "elsewhere a browser\u2019s time counts as the browser. Time stops counting after 2 minutes with no keyboard or mouse "
        "input, unless a video is playing. Time on your phone isn\u2019t included.";
    // The productive sheet.
    static constexpr char kProductiveSheetTitle[] = "Productive";
    static constexpr char kProductiveSheetNote[] = "Their time doesn\u2019t count toward your goal.";
    // The standard (per-user) defaults key that shows the debug card.
    static constexpr char kDebugKey[] = "dailyGoal.debug";

    DailyGoalMenuOptions goal;
    // productiveSummaryText: "2 apps, 1 website" or "None".
    QString productiveSummary;
    bool workEnabled = true;
    // Shared by the three hour pickers; an hour's option is at its own index.
    QStringList hourOptions;
    qint64 workStartHour = 9;
    qint64 workEndHour = 17;
    qint64 bedtimeHour = 23;
    DayFlags workDays = DayFlags::weekdays;
    bool showsDebugCard = false;

    // `standard` is the per-user suite that may hold the debug switch.
    static DailyGoalSettingsSheetContent make(const DailyGoalSettings& settings, const Defaults& standard);
};

// The goal picker's choice: stores the goal of the option at `index` and sends "dailyGoalChanged" with it, also
// when it is the goal already stored. Nothing outside the list.
void chooseDailyGoalGoal(DailyGoalSettings& settings, int index);

}  // namespace plumloft
