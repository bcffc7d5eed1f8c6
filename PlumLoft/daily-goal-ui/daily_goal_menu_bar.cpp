#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar.h"

#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/duration_text.h"

namespace plumloft {

std::optional<QString> dailyGoalMenuBarTitle(const DailyGoalSettings& settings, const DailyGoalModel& model) {
    if (!settings.isOnboarded() || !settings.showInMenuBar()) {
        return std::nullopt;
    }
    const qint64 left = settings.goalMinutes() - roundedMinutes(model.today().usedSeconds);
    if (left < 0) {
        return QStringLiteral(" +") + compactHoursText(-left);
    }
    return QLatin1Char(' ') + compactHoursText(left);
}

std::optional<QString> dailyGoalMenuBarTitle() {
    if (!DailyGoalModel::hasShared()) {
        return std::nullopt;
    }
    return dailyGoalMenuBarTitle(DailyGoalSettings::shared(), DailyGoalModel::shared());
}

std::optional<QString> dailyGoalMenuBarRowText() {
    if (!DailyGoalModel::hasShared() || !DailyGoalSettings::shared().isOnboarded()) {
        return std::nullopt;
    }
    const DailyGoalMenuBarRowContent row =
        DailyGoalMenuBarRowContent::make(DailyGoalSettings::shared(), DailyGoalModel::shared());
    return row.statusText + QStringLiteral(" \u00B7 ") + row.goalText;
}

DailyGoalMenuBarRowContent DailyGoalMenuBarRowContent::make(const DailyGoalSettings& settings, const DailyGoalModel& model) {
    DailyGoalMenuBarRowContent content;
    content.usedMinutes = roundedMinutes(model.today().usedSeconds);
    content.goalMinutes = settings.goalMinutes();
    content.streakDays = model.streak().days;
    content.isOver = content.usedMinutes > content.goalMinutes;
    content.statusText = content.isOver ? formatMinutes(content.usedMinutes - content.goalMinutes) + QStringLiteral(" over goal")
                                        : formatMinutes(content.goalMinutes - content.usedMinutes) + QStringLiteral(" left");
    content.goalText = QStringLiteral("Daily goal ") + formatMinutes(content.goalMinutes);
    return content;
}

}  // namespace plumloft
