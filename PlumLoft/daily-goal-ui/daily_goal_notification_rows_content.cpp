#include "PlumLoft/daily-goal-ui/daily_goal_notification_rows_content.h"

#include "PlumLoft/screentime/daily_goal_settings.h"

namespace plumloft {

DailyGoalNotificationRowsContent DailyGoalNotificationRowsContent::make(const DailyGoalSettings& settings,
                                                                        UserNotificationCenter::Availability notifications) {
    return {dailyGoalWarningOptions(settings.warningMinutes()), settings.morningReport(), settings.showInMenuBar(),
            notifications == UserNotificationCenter::Availability::unavailable};
}

void chooseDailyGoalWarning(DailyGoalSettings& settings, int index) {
    if (const auto minutes = dailyGoalWarningOptions(settings.warningMinutes()).value(index)) {
        settings.setWarningMinutes(*minutes);
    }
}

}  // namespace plumloft
