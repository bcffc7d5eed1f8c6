#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace plumloft {

// The options of one menu picker of the daily-goal screens: a value per label and the selected index. A stored
// value that is none of the offered choices is added as an option of its own, in value order, and selected, so
// the picker always shows what is stored.
struct DailyGoalMenuOptions {
    std::vector<qint64> values;
    QStringList labels;
    int selection = 0;

    // The value at `index`; none outside the list.
    std::optional<qint64> value(int index) const;
    bool operator==(const DailyGoalMenuOptions&) const = default;
};

// The warning lead times: "Off", "15m before", "30m before", "60m before" (0, 15, 30, 60 minutes). A warning that
// is on and stored as another time reads "<n>m before"; 0 or less reads "Off".
DailyGoalMenuOptions dailyGoalWarningOptions(qint64 warningMinutes);
// The 48 goals from 15 minutes to 12 hours in steps of 15, written by formatMinutes, with a stored goal that is
// none of them as an extra option.
DailyGoalMenuOptions dailyGoalGoalOptions(qint64 goalMinutes);
// The clock hours 0 to 23 written as hourText ("12 AM" ... "11 PM"); the label at index n stands for hour n.
QStringList dailyGoalHourOptions();

}  // namespace plumloft
