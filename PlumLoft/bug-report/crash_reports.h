#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/crash-reports/crash_reports.h"
#include "platform/foundation/date.h"

namespace plumloft {

// One crash report considered for the bug report.
struct CrashReportFile {
    QString name;
    Date modifiedAt;
    qint64 byteSize = 0;
    // Reads the report; none when it cannot be read.
    std::function<std::optional<QByteArray>()> read;
};

// Reports of the last 14 days whose file name begins with "PlumLoft" or "Lazarine" and ends in .ips, .crash,
// .hang, .spin or .diag; none for anything else.
std::optional<CrashReportFile> crashReportCandidate(const QString& path, Date cutOff);

// The newest five reports that fit, each as "===== <name>\n<contents>\n", within 3,000,000 bytes in all; a report
// too large for the room left is passed over (and does not count), so older, smaller ones may still go in. At most
// ten reports are read, whatever they hold: reading one may take seconds.
std::optional<QByteArray> combineCrashReports(std::vector<CrashReportFile> reports);

// A report the application wrote itself when it crashed.
struct OwnCrashReport {
    QString path;
    Date writtenAt;
    bool operator==(const OwnCrashReport&) const = default;
};

// The newest report the application (not its helper) wrote into `folder` on a crash, of those a bug report would
// take (the 14 days before `now`) and written after `after`; none without one.
std::optional<OwnCrashReport> newestOwnCrashReport(Date now, std::optional<Date> after,
                                                   const QString& folder = fatalSignalReportFolder());

// The application's and the relaunch helper's recent crashes: the reports in `folders` (where the fatal-signal
// handler writes them, by default) and those `system` kept (none without one). None when there are none.
std::optional<QByteArray> collectCrashReports(Date now, const QStringList& folders = {fatalSignalReportFolder()},
                                              SystemCrashLog* system = &SystemCrashLog::shared());

}  // namespace plumloft
