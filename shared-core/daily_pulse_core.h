#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "platform/foundation/calendar.h"
#include "shared-core/daily_pulse_record.h"
#include "shared-core/pulse_feature.h"

namespace plumloft::DailyPulseCore {

// Turns stored marks and configuration samples into one daily pulse per recent day not yet reported.
// Day keys are "%04d-%02d-%02d" in the calendar handed in, so comparing them as text orders them by date.

inline constexpr qint64 schemaVersion = 1;
inline const QString eventName = QStringLiteral("daily_pulse");
inline constexpr int lookbackDays = 7;
inline constexpr int markRetentionDays = 35;
inline const QString appForegroundMarkKey = QStringLiteral("app_foreground");
const std::vector<PulseTier>& markTiers();  // working, engaged, exited

struct DayComponents {
    int year;
    int month;
    int day;
    friend bool operator==(const DayComponents&, const DayComponents&) = default;
};

QString dayKey(Date date, const Calendar& calendar);
// Three whole numbers split at "-"; no range test.
std::optional<DayComponents> parseDayKey(const QString& key);
// Noon of the day; out-of-range months and days roll over as the calendar normalises them.
std::optional<Date> noonOfDay(const QString& key, const Calendar& calendar);
std::optional<QString> dayKeyBefore(const QString& key, int days, const Calendar& calendar);
// Whole days from `first` to `second`, negative when `second` is earlier.
std::optional<qint64> dayDistance(const QString& first, const QString& second, const Calendar& calendar);

QString markKey(PulseFeature feature, PulseTier tier);

// The records for the seven days before today that are not sent yet, oldest first.
std::vector<DailyPulseRecord> pendingRecords(const DailyPulseInputs& inputs);
std::optional<DailyPulseRecord> buildRecord(const QString& day, const QString& today, const DailyPulseInputs& inputs);
// The snapshot stored on or before the day (the latest), else the earliest after it.
std::optional<DailyPulseStateSnapshot> snapshotForDay(const QString& day,
                                                      const std::map<QString, DailyPulseStateSnapshot>& snapshots);
// The earliest marked day, but no further back than a week; today when nothing is marked.
QString startDay(const PulseMarks& marks, const QString& today, const Calendar& calendar);

std::map<QString, qint64> pruneMarks(const std::map<QString, qint64>& days, const QString& today, const Calendar& calendar);
// Prunes, then counts one use on `day` (the count stops at the largest 64-bit value).
std::map<QString, qint64> bumpMark(const std::map<QString, qint64>& days, const QString& day, const QString& today,
                                   const Calendar& calendar);

}  // namespace plumloft::DailyPulseCore
