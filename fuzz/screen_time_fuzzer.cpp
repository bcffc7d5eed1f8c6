#include "PlumLoft/screentime/daily_goal_classifier.h"
#include "PlumLoft/screentime/daily_goal_day_summary.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "fuzz/fuzz_targets.h"
#include "platform/foundation/json.h"

namespace plumloft::fuzz {

// A day log file: what decodes is summarised (every run walked hour by hour), recorded on and written back.
int dayLog(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString reason;
    auto log = ScreenTimeStore::decodeDayLog(bytes, QStringLiteral("2024-05-20"), &reason);
    if (!log) {
        return 0;
    }
    const DailyGoalDaySummary summary = summarizeDay(*log, DailyGoalClassifier{}, 240);
    check(summary.productiveSeconds >= 0 && summary.distractingSeconds >= 0 && summary.otherSeconds >= 0,
          "a summary counts negative time");
    check(summary.usedSeconds + summary.productiveSeconds <= ScreenTimeDayLog::kLongestDaySeconds,
          "a day holds more time than a day lasts");
    log->appendRun(QStringLiteral("app:fuzz"), 86000, 86010, 0, QStringLiteral("title"));
    ScreenTimeDayLog::Repairs repairs;
    check(ScreenTimeStore::decodeDayLog(json::compact(log->toJson()), log->day, &reason, &repairs) == log && !repairs.any(),
          "a written day log does not read back as it was");
    return 0;
}

// The ledger file of daily verdicts.
int ledger(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString reason;
    ScreenTimeStore::decodeLedger(bytes, &reason);
    return 0;
}

}  // namespace plumloft::fuzz
