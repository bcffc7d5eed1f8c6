#pragma once

#include "PlumLoft/daily-goal-ui/daily_goal_menu_options.h"
#include "platform/notifications/user_notification_center.h"

namespace plumloft {

class DailyGoalSettings;

// The card of three rows that sets how the daily goal speaks up: the goal warning, the morning report and the
// time left in the menu bar. Each row writes its setting the moment it changes; the card sends no event.
struct DailyGoalNotificationRowsContent {
    static constexpr char kWarningTitle[] = "Daily goal warning";
    static constexpr char kWarningSubtitle[] =
        "Sends a notification when you\u2019re getting close to your daily goal, and when you go over";
    static constexpr char kMorningReportTitle[] = "Morning report";
    static constexpr char kMorningReportSubtitle[] = "Yesterday\u2019s total and your streak, at 8:00";
    static constexpr char kMenuBarTitle[] = "Show time left in the tray";
    // Under the card while the desktop cannot show notifications; the two notification rows wait meanwhile.
    static constexpr char kUnavailableNote[] =
        "Notifications can\u2019t be shown: no notification service is running on this desktop. The warning and the "
        "morning report work once one runs.";

    DailyGoalMenuOptions warning;
    bool morningReport = true;
    bool showInMenuBar = true;
    // The desktop is known to show no notifications now.
    bool notificationsUnavailable = false;

    static DailyGoalNotificationRowsContent make(const DailyGoalSettings& settings,
                                                 UserNotificationCenter::Availability notifications);
};

// The warning picker's choice: stores the lead time of the option at `index`; nothing outside the list.
void chooseDailyGoalWarning(DailyGoalSettings& settings, int index);

}  // namespace plumloft
