#include "PlumLoft/bug-report/crash_reports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "platform/crash-reports/crash_reports.h"

namespace plumloft {

namespace {

constexpr double kAgeWindow = 1209600;
constexpr int kMaxReports = 5;
// Reading a report the system kept runs a program that may take seconds: a long run of reports that cannot be
// read or do not fit stops here, not at the end of the list.
constexpr int kMaxReads = 2 * kMaxReports;
constexpr qint64 kMaxCrashReportBytes = 3000000;

// The system's crashes of the two programs, named as the report folder names them so support reads one kind of
// header.
std::vector<CrashReportFile> systemCrashReports(SystemCrashLog& system, Date cutOff) {
    std::vector<CrashReportFile> reports;
    for (SystemCrash& crash : system.crashesSince(cutOff, {QStringLiteral("plumloft"), QStringLiteral("lazarine")})) {
        const QString name =
            (crash.program == QStringLiteral("lazarine") ? QStringLiteral("Lazarine") : QStringLiteral("PlumLoft")) +
            QStringLiteral("-coredump-%1.crash").arg(crash.pid);
        reports.push_back({name, crash.time, 0, std::move(crash.read)});
    }
    return reports;
}

}  // namespace

std::optional<CrashReportFile> crashReportCandidate(const QString& path, Date cutOff) {
    static const QStringList kExtensions{QStringLiteral("ips"), QStringLiteral("crash"), QStringLiteral("hang"),
                                         QStringLiteral("spin"), QStringLiteral("diag")};
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!name.startsWith(QLatin1String("PlumLoft")) && !name.startsWith(QLatin1String("Lazarine"))) {
        return std::nullopt;
    }
    if (!kExtensions.contains(info.suffix()) || !info.isFile()) {
        return std::nullopt;
    }
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) {
        return std::nullopt;
    }
    const Date modifiedAt = Date::fromSecondsSince1970(modified.toMSecsSinceEpoch() / 1000.0);
    if (modifiedAt <= cutOff) {
        return std::nullopt;
    }
    return CrashReportFile{name, modifiedAt, info.size(), [path]() -> std::optional<QByteArray> {
                               QFile file(path);
                               if (!file.open(QIODevice::ReadOnly)) {
                                   return std::nullopt;
                               }
                               return file.readAll();
                           }};
}

std::optional<QByteArray> combineCrashReports(std::vector<CrashReportFile> reports) {
    std::stable_sort(reports.begin(), reports.end(),
                     [](const CrashReportFile& a, const CrashReportFile& b) { return a.modifiedAt > b.modifiedAt; });
    QByteArray output;
    int included = 0;
    int reads = 0;
    for (const CrashReportFile& report : reports) {
        if (included == kMaxReports || reads == kMaxReads) {
            break;
        }
        const QByteArray header = "===== " + report.name.toUtf8() + '\n';
        if (output.size() + header.size() + report.byteSize + 1 > kMaxCrashReportBytes) {
            continue;
        }
        ++reads;
        const std::optional<QByteArray> contents = report.read();
        if (!contents || output.size() + header.size() + contents->size() + 1 > kMaxCrashReportBytes) {
            continue;
        }
        output += header + *contents + '\n';
        ++included;
    }
    return output.isEmpty() ? std::nullopt : std::optional<QByteArray>(output);
}

std::optional<OwnCrashReport> newestOwnCrashReport(Date now, std::optional<Date> after, const QString& folder) {
    const QDir dir(folder);
    std::optional<OwnCrashReport> newest;
    for (const QString& name : dir.entryList({QStringLiteral("PlumLoft*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const std::optional<CrashReportFile> candidate = crashReportCandidate(dir.filePath(name), now - kAgeWindow);
        if (!candidate || (after && candidate->modifiedAt <= *after) || (newest && candidate->modifiedAt <= newest->writtenAt)) {
            continue;
        }
        newest = OwnCrashReport{dir.filePath(name), candidate->modifiedAt};
    }
    return newest;
}

std::optional<QByteArray> collectCrashReports(Date now, const QStringList& folders, SystemCrashLog* system) {
    const Date cutOff = now - kAgeWindow;
    std::vector<CrashReportFile> reports;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (auto candidate = crashReportCandidate(dir.filePath(name), cutOff)) {
                reports.push_back(std::move(*candidate));
            }
        }
    }
    if (system) {
        for (CrashReportFile& report : systemCrashReports(*system, cutOff)) {
            reports.push_back(std::move(report));
        }
    }
    return combineCrashReports(std::move(reports));
}

}  // namespace plumloft
