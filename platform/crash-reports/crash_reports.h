#pragma once

// Where the system and the programs themselves keep crash reports. systemd-coredump keeps a record of every
// crash where it runs (`coredumpctl`); elsewhere the report our own fatal-signal handler writes is all there is.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {

// One crash the system kept.
struct SystemCrash {
    // The executable's file name ("plumloft").
    QString program;
    qint64 pid = 0;
    Date time;
    // The system's text about the crash (signal, backtrace); none when it cannot be read any more.
    std::function<std::optional<QByteArray>()> read;
};

class SystemCrashLog {
public:
    virtual ~SystemCrashLog() = default;
    // The crashes of `programs` (executable file names) after `since`, in the system's order; none where the system
    // keeps no crash log.
    virtual std::vector<SystemCrash> crashesSince(Date since, const QStringList& programs) = 0;

    // systemd-coredump's log where `coredumpctl` is installed, else an empty one; a test may put another in its place.
    static SystemCrashLog& shared();
    static void setSharedForTesting(SystemCrashLog* log);
};

// The folder the fatal-signal handler writes to: "<data home>/PlumLoft/crash-reports".
QString fatalSignalReportFolder();

// Installs handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT that write "<process>-<time>-<pid>.crash" (the
// signal and a backtrace) into `folder` and then let the signal take its course. Everything the handler needs is
// prepared here; the handler itself only makes async-signal-safe calls. Once per process.
void installFatalSignalReport(const QString& folder, const char* processName);

}  // namespace plumloft
