#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "PlumLoft/screentime/screen_time_day_log.h"
#include "PlumLoft/screentime/screen_time_item.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft::testing {

// Makes a time zone current for the life of the object; declared before a ManualRunLoop that starts at a local
// time of that zone.
class CurrentTimeZone {
public:
    explicit CurrentTimeZone(const QByteArray& zone) { Calendar::setCurrentTimeZoneForTesting(zone); }
    ~CurrentTimeZone() { Calendar::setCurrentTimeZoneForTesting({}); }
    CurrentTimeZone(const CurrentTimeZone&) = delete;
    CurrentTimeZone& operator=(const CurrentTimeZone&) = delete;
};

// An instant given as a local time of the current zone.
inline Date localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return *Calendar::current().date(year, month, day, hour, minute, second);
}

// Writes a day log with one run per (key, start, end), input unmeasured.
struct RunSpec {
    const char* key;
    qint64 start;
    qint64 end;
};
inline ScreenTimeDayLog dayLog(const QString& day, std::initializer_list<RunSpec> runs) {
    ScreenTimeDayLog log = ScreenTimeDayLog::empty(day);
    for (const RunSpec& run : runs) {
        log.appendRun(QString::fromUtf8(run.key), run.start, run.end, input_class::notMeasured, std::nullopt);
    }
    return log;
}
inline void storeDayLog(const QString& day, std::initializer_list<RunSpec> runs) {
    ScreenTimeStore::writeDayLog(dayLog(day, runs));
}

inline QString dayLogFile(const QString& day) {
    return ScreenTimeStore::folderPath() + QLatin1Char('/') + day + QStringLiteral(".json");
}
inline QString ledgerFile() {
    return ScreenTimeStore::folderPath() + QStringLiteral("/ledger.json");
}

}  // namespace plumloft::testing
