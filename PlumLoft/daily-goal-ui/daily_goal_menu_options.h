#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace plumloft {

// The options of one menu picker of the daily-goal screens: a value per label and the selected index. Only the
// fixed choices are offered; the settings snap a stored value to one of them on reading, so the selection is
// the value in force.
struct DailyGoalMenuOptions {
    std::vector<qint64> values;
    QStringList labels;
    int selection = 0;

    // The value at `index`; none outside the list.
    std::optional<qint64> value(int index) const;
    bool operator==(const DailyGoalMenuOptions&) const = default;
};

// The warning lead times: "Off", "15m before", "30m before", "60m before" (0, 15, 30, 60 minutes).
DailyGoalMenuOptions dailyGoalWarningOptions(qint64 warningMinutes);
// The 48 goals from 15 minutes to 12 hours in steps of 15, written by formatMinutes.
DailyGoalMenuOptions dailyGoalGoalOptions(qint64 goalMinutes);
// The clock hours 0 to 23 written as hourText ("12 AM" ... "11 PM"); the label at index n stands for hour n.
QStringList dailyGoalHourOptions();

}  // namespace plumloft
