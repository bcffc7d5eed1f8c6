#include "PlumLoft/daily-goal-ui/daily_goal_settings_sheet_content.h"

#include <QVariantMap>

#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"

namespace plumloft {

DailyGoalSettingsSheetContent DailyGoalSettingsSheetContent::make(const DailyGoalSettings& settings, const Defaults& standard) {
    DailyGoalSettingsSheetContent content;
    content.goal = dailyGoalGoalOptions(settings.goalMinutes());
    content.productiveSummary = productiveSummaryText(settings);
    content.workEnabled = settings.workEnabled();
    content.hourOptions = dailyGoalHourOptions();
    content.workStartHour = settings.workStartHour();
    content.workEndHour = settings.workEndHour();
    content.bedtimeHour = settings.bedtimeHour();
    content.workDays = settings.workDays();
    content.showsDebugCard = standard.boolForKey(QString::fromLatin1(kDebugKey));
    return content;
}

void chooseDailyGoalGoal(DailyGoalSettings& settings, int index) {
    const auto goal = dailyGoalGoalOptions(settings.goalMinutes()).value(index);
    if (!goal) {
        return;
    }
    settings.setGoalMinutes(*goal);
    Logger::logEvent(QStringLiteral("dailyGoalChanged"), {{QStringLiteral("goalMinutes"), settings.goalMinutes()}}, false);
}

}  // namespace plumloft
