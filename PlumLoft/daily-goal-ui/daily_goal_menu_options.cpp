#include "PlumLoft/daily-goal-ui/daily_goal_menu_options.h"

#include <algorithm>
#include <functional>

#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/duration_text.h"

namespace plumloft {
namespace {

// Only the choices are offered; the settings move a stored value to one of them when they read it.
DailyGoalMenuOptions makeOptions(std::vector<qint64> choices, qint64 stored, const std::function<QString(qint64)>& label) {
    const auto position = std::find(choices.begin(), choices.end(), stored);
    DailyGoalMenuOptions options;
    options.selection = position == choices.end() ? 0 : static_cast<int>(position - choices.begin());
    for (qint64 value : choices) {
        options.labels << label(value);
    }
    options.values = std::move(choices);
    return options;
}

}  // namespace

std::optional<qint64> DailyGoalMenuOptions::value(int index) const {
    if (index < 0 || index >= static_cast<int>(values.size())) {
        return std::nullopt;
    }
    return values[static_cast<size_t>(index)];
}

DailyGoalMenuOptions dailyGoalWarningOptions(qint64 warningMinutes) {
    return makeOptions(DailyGoalSettings::warningChoices(), warningMinutes, [](qint64 minutes) {
        return minutes <= 0 ? QStringLiteral("Off") : QStringLiteral("%1m before").arg(minutes);
    });
}

DailyGoalMenuOptions dailyGoalGoalOptions(qint64 goalMinutes) {
    return makeOptions(DailyGoalSettings::goalChoices(), goalMinutes, &formatMinutes);
}

QStringList dailyGoalHourOptions() {
    QStringList labels;
    for (int hour = 0; hour < 24; ++hour) {
        labels << hourText(hour);
    }
    return labels;
}

}  // namespace plumloft
