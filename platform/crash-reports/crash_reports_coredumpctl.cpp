#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "platform/crash-reports/crash_reports.h"

namespace plumloft {

namespace {

constexpr int kCoredumpctlTimeoutMs = 5000;

std::optional<QByteArray> runCoredumpctl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("coredumpctl"), QStringList{QStringLiteral("--no-pager")} + arguments);
    if (!process.waitForFinished(kCoredumpctlTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

// systemd-coredump's journal entries, read through `coredumpctl`, each program's name passed as its own argument.
class CoredumpctlCrashLog final : public SystemCrashLog {
public:
    std::vector<SystemCrash> crashesSince(Date since, const QStringList& programs) override {
        std::vector<SystemCrash> crashes;
        if (programs.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("coredumpctl")).isEmpty()) {
            return crashes;
        }
        QStringList arguments{QStringLiteral("--json=short"),
                              QStringLiteral("--since=@%1").arg(static_cast<qint64>(since.timeIntervalSince1970())),
                              QStringLiteral("list")};
        for (const QString& program : programs) {
            arguments << QStringLiteral("COREDUMP_COMM=") + program;
        }
        const std::optional<QByteArray> listed = runCoredumpctl(arguments);
        if (!listed) {
            return crashes;
        }
        for (const QJsonValue& entry : QJsonDocument::fromJson(*listed).array()) {
            const QJsonObject dump = entry.toObject();
            const qint64 pid = dump.value(QStringLiteral("pid")).toInteger();
            const double seconds = dump.value(QStringLiteral("time")).toDouble() / 1e6;
            const Date time = Date::fromSecondsSince1970(seconds);
            if (pid <= 0 || time <= since) {
                continue;
            }
            crashes.push_back({QFileInfo(dump.value(QStringLiteral("exe")).toString()).fileName(), pid, time, [pid, seconds] {
                                   return runCoredumpctl({QStringLiteral("info"),
                                                          QStringLiteral("--since=@%1").arg(static_cast<qint64>(seconds) - 1),
                                                          QString::number(pid)});
                               }});
        }
        return crashes;
    }
};

SystemCrashLog* gTestingLog = nullptr;

}  // namespace

SystemCrashLog& SystemCrashLog::shared() {
    if (gTestingLog) {
        return *gTestingLog;
    }
    static CoredumpctlCrashLog system;
    return system;
}

void SystemCrashLog::setSharedForTesting(SystemCrashLog* log) {
    gTestingLog = log;
}

}  // namespace plumloft
