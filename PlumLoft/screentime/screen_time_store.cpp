#include "PlumLoft/screentime/screen_time_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/json.h"
#include "platform/foundation/keep_aside.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/text_logger.h"

namespace plumloft::ScreenTimeStore {
namespace {

const QString kFolder = QStringLiteral("PlumLoft/ScreenTime");
const QString kLedgerName = QStringLiteral("ledger.json");
const QString kExtension = QStringLiteral(".json");

QString dayLogPath(const QString& folder, const QString& day) {
    return folder + QLatin1Char('/') + day + kExtension;
}

// Moves what is in a document's place out of the way under a dated name, so that nothing the user recorded is
// lost when the next write replaces it. The name no longer ends in ".json", so it is never listed as a day.
// False when it could not be moved: then nothing may be written in its place.
bool keepAside(const QString& path, const QString& reason) {
    const QString target = keepFileAside(path);
    if (target.isEmpty()) {
        logOnce(LogCategory::APP, QStringLiteral("screen time kept aside failed ") + path,
                QStringLiteral("Screen time file %1 is unreadable (%2) and could not be kept aside; it is not written "
                               "over, and what is recorded stays in memory until it can be")
                    .arg(path, reason));
        return false;
    }
    log(LogCategory::APP, QStringLiteral("Screen time file %1 is unreadable (%2); kept as %3").arg(path, reason, target));
    const QString name = QFileInfo(path).fileName();
    SetAsideFiles::shared().add({name == kLedgerName ? QStringLiteral("Your daily goal history")
                                                     : QStringLiteral("Screen time of ") + QFileInfo(path).completeBaseName(),
                                 target, QString(), reason});
    return true;
}

enum class ReadStatus { missing, unreadable, ok };

// Reads a whole file: missing, unreadable (not a file, cannot be opened or read, with the reason), or its bytes.
ReadStatus readBytes(const QString& path, QByteArray* bytes, QString* reason) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return ReadStatus::missing;
    }
    if (info.isDir()) {
        *reason = QStringLiteral("a folder is in its place");
        return ReadStatus::unreadable;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *reason = file.errorString();
        return ReadStatus::unreadable;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return ReadStatus::unreadable;
    }
    return ReadStatus::ok;
}

// Before a document is replaced: whatever is in its place and does not read as that document (a file that cannot
// be opened or read, a folder, content that does not decode) is someone's data, so it goes aside first. False
// when it is still in the way.
template <typename Decode>
bool makeWay(const QString& path, Decode decode) {
    QByteArray bytes;
    QString reason;
    switch (readBytes(path, &bytes, &reason)) {
    case ReadStatus::missing:
        return true;
    case ReadStatus::unreadable:
        return keepAside(path, reason);
    case ReadStatus::ok:
        return decode(bytes, &reason) || keepAside(path, reason);
    }
    return false;
}

void writeAtomically(const QString& path, const QByteArray& bytes) {
    if (QString error; !writeFileAtomically(path, bytes, &error)) {
        log(LogCategory::APP, QStringLiteral("Screen time file %1 could not be written: %2").arg(path, error));
    }
}

// Reads a day log. What cannot be read at all is set aside when `setAsideUnreadable` (the caller will write the
// day from what it gets) and only logged otherwise: a file that fails to open may read on the next attempt.
std::optional<ScreenTimeDayLog> readDayLog(const QString& day, bool setAsideUnreadable) {
    // Only a real day key ever becomes a file name.
    if (!isDayKey(day)) {
        return std::nullopt;
    }
    const QString path = dayLogPath(folderPath(), day);
    QByteArray bytes;
    QString reason;
    const ReadStatus status = readBytes(path, &bytes, &reason);
    if (status == ReadStatus::missing) {
        return std::nullopt;
    }
    if (status == ReadStatus::unreadable) {
        if (setAsideUnreadable) {
            keepAside(path, reason);
        } else {
            log(LogCategory::APP, QStringLiteral("Screen time file %1 could not be opened: %2").arg(path, reason));
        }
        return std::nullopt;
    }
    ScreenTimeDayLog::Repairs repairs;
    std::optional<ScreenTimeDayLog> dayLog = decodeDayLog(bytes, day, &reason, &repairs);
    if (!dayLog) {
        keepAside(path, reason);
    } else if (repairs.any() && keepAside(path, repairs.describe())) {
        // The original stays as it was found; what the day can hold is written back at once, so none is lost.
        writeAtomically(path, json::compact(dayLog->toJson()));
    }
    return dayLog;
}

}  // namespace

std::optional<ScreenTimeDayLog> decodeDayLog(const QByteArray& bytes, const QString& day, QString* reason,
                                             ScreenTimeDayLog::Repairs* repairs) {
    const auto object = json::parseObject(bytes, reason);
    if (!object) {
        return std::nullopt;
    }
    auto log = ScreenTimeDayLog::fromJson(*object, reason, repairs);
    if (log && log->day != day) {
        *reason = QStringLiteral("it holds the day \"%1\"").arg(log->day);
        return std::nullopt;
    }
    return log;
}

std::optional<std::map<QString, DailyGoalVerdict>> decodeLedger(const QByteArray& bytes, QString* reason) {
    const auto array = json::parseArray(bytes, reason);
    if (!array) {
        return std::nullopt;
    }
    std::map<QString, DailyGoalVerdict> ledger;
    for (const QJsonValue& value : *array) {
        auto verdict = value.isObject() ? DailyGoalVerdict::fromJson(value.toObject(), reason) : std::nullopt;
        if (!verdict) {
            if (!value.isObject()) {
                *reason = QStringLiteral("an entry is not an object");
            }
            return std::nullopt;
        }
        ledger[verdict->day] = std::move(*verdict);
    }
    return ledger;
}

QString folderPath() {
    const QString path = locations::applicationSupport() + QLatin1Char('/') + kFolder;
    QDir().mkpath(path);
    return path;
}

QString dayKey(Date date) {
    return Calendar::current().dayKey(date);
}

std::optional<Date> dateFromDayKey(const QString& text) {
    const auto day = Calendar::parseDayKey(text);
    if (!day) {
        return std::nullopt;
    }
    return Calendar::current().startOfDay(*day);
}

bool isDayKey(const QString& text) {
    return Calendar::parseDayKey(text).has_value();
}

std::optional<ScreenTimeDayLog> readDayLog(const QString& day) {
    return readDayLog(day, false);
}

std::optional<ScreenTimeDayLog> readDayLogToContinue(const QString& day) {
    return readDayLog(day, true);
}

void writeDayLog(const ScreenTimeDayLog& dayLog) {
    if (!isDayKey(dayLog.day)) {
        log(LogCategory::APP,
            QStringLiteral("Screen time: not writing a day log for \"%1\", which is not a day").arg(dayLog.day));
        return;
    }
    const QString path = dayLogPath(folderPath(), dayLog.day);
    if (makeWay(path,
                [&](const QByteArray& bytes, QString* reason) { return decodeDayLog(bytes, dayLog.day, reason).has_value(); })) {
        writeAtomically(path, json::compact(dayLog.toJson()));
    }
}

std::vector<QString> loggedDays() {
    const QDir folder(folderPath());
    std::vector<QString> days;
    // Name filters ignore case unless told otherwise; "<day>.JSON" is not the file a day is read from.
    for (const QString& name : folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::CaseSensitive)) {
        if (name == kLedgerName) {
            continue;
        }
        const QString day = name.chopped(kExtension.size());
        if (isDayKey(day)) {
            days.push_back(day);
        }
    }
    std::sort(days.begin(), days.end());
    return days;
}

void pruneDayLogs(Date now) {
    const Calendar calendar = Calendar::current();
    const QString cutoff = calendar.dayKey(calendar.dateByAddingDays(-kRetainedPastDays, now));
    const QString latest = calendar.dayKey(calendar.dateByAddingDays(kFutureMarginDays, now));
    const QString folder = folderPath();
    for (const QString& day : loggedDays()) {
        const QString path = dayLogPath(folder, day);
        if (day < cutoff) {
            QFile::remove(path);
        } else if (day > latest) {
            const QString target = keepFileAside(path, QStringLiteral("future"));
            log(LogCategory::APP,
                target.isEmpty() ? QStringLiteral("Screen time file %1 lies after today and could not be set aside").arg(path)
                                 : QStringLiteral("Screen time file %1 lies after today; set aside as %2").arg(path, target));
        }
    }
}

std::map<QString, DailyGoalVerdict> loadLedger() {
    const QString path = folderPath() + QLatin1Char('/') + kLedgerName;
    QByteArray bytes;
    QString reason;
    const ReadStatus status = readBytes(path, &bytes, &reason);
    if (status == ReadStatus::missing) {
        return {};
    }
    if (status == ReadStatus::unreadable) {
        // The ledger is written back from what this gives: were the file to read again by then, its older
        // verdicts would be lost.
        keepAside(path, reason);
        return {};
    }
    const auto ledger = decodeLedger(bytes, &reason);
    if (!ledger) {
        keepAside(path, reason);
        return {};
    }
    return *ledger;
}

void saveLedger(const std::map<QString, DailyGoalVerdict>& ledger) {
    const QString path = folderPath() + QLatin1Char('/') + kLedgerName;
    if (!makeWay(path, [](const QByteArray& bytes, QString* reason) { return decodeLedger(bytes, reason).has_value(); })) {
        return;
    }
    std::vector<const DailyGoalVerdict*> sorted;
    for (const auto& [day, verdict] : ledger) {
        sorted.push_back(&verdict);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->day < b->day; });
    QJsonArray verdicts;
    for (const DailyGoalVerdict* verdict : sorted) {
        verdicts.append(verdict->toJson());
    }
    writeAtomically(path, json::compact(verdicts));
}

void clearHistory() {
    QDir(folderPath()).removeRecursively();
}

}  // namespace plumloft::ScreenTimeStore
