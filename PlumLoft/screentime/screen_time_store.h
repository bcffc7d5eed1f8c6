#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "PlumLoft/screentime/daily_goal_verdict.h"
#include "PlumLoft/screentime/screen_time_day_log.h"
#include "platform/foundation/date.h"

namespace plumloft {

// The screen-time files: one day log per day named "<day key>.json" and "ledger.json", in "PlumLoft/ScreenTime"
// under Application Support. Files are compact JSON, replaced atomically. Failures are not reported to callers:
// a read that fails gives nothing and a failed write leaves the old file. Whatever is in a file's place and cannot
// be read as what its name says (no permission, a read error, a folder, content that does not decode, a day log
// whose "day" is not its own key) is moved aside under a dated name, logged and recorded in SetAsideFiles before
// anything is written there; when it cannot be moved, nothing is written there. Main thread only.
namespace ScreenTimeStore {

// Day logs of today and the 15 days before it are kept.
inline constexpr int kRetainedPastDays = 15;
// A day log may lie this many days after today: the time zone changed since it was written.
inline constexpr int kFutureMarginDays = 1;

// The folder, created on every call (a failure to create it is ignored).
QString folderPath();

// "yyyy-MM-dd" of the instant in the current time zone, Gregorian, ASCII digits.
QString dayKey(Date date);
// The start of that day in the current time zone; none unless the text is exactly a day key of a real date.
std::optional<Date> dateFromDayKey(const QString& text);
bool isDayKey(const QString& text);

// The stored log of the day; none without a readable file. A file that does not decode is set aside; one that
// cannot be opened is left where it is, as it may open on the next attempt.
std::optional<ScreenTimeDayLog> readDayLog(const QString& day);
// As readDayLog, for the recorder, which writes the day from what it gets: a file that cannot be opened is set
// aside at once too, since were it to open later the next write would replace it with a day that lacks it.
std::optional<ScreenTimeDayLog> readDayLogToContinue(const QString& day);
// Replaces the file named by the log's own day; a log whose day is not a day key is not written.
void writeDayLog(const ScreenTimeDayLog& log);
// Day keys that have a day log, ascending.
std::vector<QString> loggedDays();
// Deletes the day logs of days more than 15 days before the day of `now`. The ledger is never pruned. A day log
// dated more than a day after today was written while the clock ran ahead: it is set aside as
// "<day>.json.future-yyyyMMdd-HHmmss" and logged, neither counted when its day comes nor kept without end among
// the day logs, and not deleted, in case it is today's clock that is wrong.
void pruneDayLogs(Date now);

// Verdicts by day; when two share a day the later one in the file wins. Empty without a readable file; a file that
// cannot be opened or does not decode is set aside, since the ledger is written back from what this gives.
std::map<QString, DailyGoalVerdict> loadLedger();
// Writes the verdicts sorted by day.
void saveLedger(const std::map<QString, DailyGoalVerdict>& ledger);

// The contents of a day log file named after `day`: none, with `reason` set, when they do not read as that day's
// log. What a day cannot hold is repaired and said in `repairs` (ScreenTimeDayLog::fromJson).
std::optional<ScreenTimeDayLog> decodeDayLog(const QByteArray& bytes, const QString& day, QString* reason,
                                             ScreenTimeDayLog::Repairs* repairs = nullptr);
// The contents of the ledger file: none, with `reason` set, unless every entry is a verdict.
std::optional<std::map<QString, DailyGoalVerdict>> decodeLedger(const QByteArray& bytes, QString* reason);

// Removes the folder with every day log and the ledger.
void clearHistory();

}  // namespace ScreenTimeStore
}  // namespace plumloft
