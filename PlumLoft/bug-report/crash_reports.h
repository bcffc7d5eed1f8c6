#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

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
// too large for the room left is passed over (and does not count), so older, smaller ones may still go in.
std::optional<QByteArray> combineCrashReports(std::vector<CrashReportFile> reports);

// The folder the fatal-signal handler writes its short reports to: "<data home>/PlumLoft/crash-reports".
QString crashReportFolder();

// The application's and the relaunch helper's recent crashes: the reports in `folders` (the crash-report folder by
// default) and, where systemd-coredump keeps them, those `coredumpctl` lists. None when there are none.
std::optional<QByteArray> collectCrashReports(Date now, const QStringList& folders = {crashReportFolder()},
                                              bool askCoredumpctl = true);

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT that write "<process>-<time>.crash" (the
// signal and a backtrace) into `folder` and then let the signal take its course. Everything the handler needs is
// prepared here; the handler itself only makes async-signal-safe calls.
void installFatalSignalReport(const QString& folder, const char* processName);

}  // namespace plumloft
