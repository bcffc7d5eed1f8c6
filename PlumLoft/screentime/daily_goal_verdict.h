#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace plumloft {

// The sealed result of one past day, kept for good in the ledger.
struct DailyGoalVerdict {
    // The day key.
    QString day;
    // Whole minutes counted against the goal.
    qint64 used = 0;
    // The goal in whole minutes that applied to the day.
    qint64 goal = 0;
    // Counted minutes per clock hour 0 to 23.
    std::vector<qint64> hourly;
    // The day lies before the daily goal was set up.
    bool beforeSetup = false;

    // All five keys, always.
    QJsonObject toJson() const;
    // All five keys required, with their types.
    static std::optional<DailyGoalVerdict> fromJson(const QJsonObject& object, QString* error = nullptr);

    bool operator==(const DailyGoalVerdict&) const = default;
};

}  // namespace plumloft
