#include "PlumLoft/bug-report/crash_reports.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

#include "platform/foundation/locations.h"

namespace plumloft {

namespace {

constexpr double kAgeWindow = 1209600;
constexpr int kMaxReports = 5;
constexpr qint64 kMaxCrashReportBytes = 3000000;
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

// The dumps systemd-coredump kept of the two programs since `cutOff`; none where it does not run.
std::vector<CrashReportFile> coredumpReports(Date cutOff) {
    if (QStandardPaths::findExecutable(QStringLiteral("coredumpctl")).isEmpty()) {
        return {};
    }
    const qint64 since = static_cast<qint64>(cutOff.timeIntervalSince1970());
    const auto listed =
        runCoredumpctl({QStringLiteral("--json=short"), QStringLiteral("--since=@%1").arg(since), QStringLiteral("list"),
                        QStringLiteral("COREDUMP_COMM=plumloft"), QStringLiteral("COREDUMP_COMM=lazarine")});
    std::vector<CrashReportFile> reports;
    if (!listed) {
        return reports;
    }
    for (const QJsonValue& entry : QJsonDocument::fromJson(*listed).array()) {
        const QJsonObject dump = entry.toObject();
        const qint64 pid = dump.value(QStringLiteral("pid")).toInteger();
        const double seconds = dump.value(QStringLiteral("time")).toDouble() / 1e6;
        const QString program = QFileInfo(dump.value(QStringLiteral("exe")).toString()).fileName();
        if (pid <= 0 || Date::fromSecondsSince1970(seconds) <= cutOff) {
            continue;
        }
        // The same names the report folder uses, so support reads one kind of header.
        const QString name = (program == QStringLiteral("lazarine") ? QStringLiteral("Lazarine") : QStringLiteral("PlumLoft")) +
                             QStringLiteral("-coredump-%1.crash").arg(pid);
        reports.push_back({name, Date::fromSecondsSince1970(seconds), 0, [pid, seconds] {
                               return runCoredumpctl({QStringLiteral("info"),
                                                      QStringLiteral("--since=@%1").arg(static_cast<qint64>(seconds) - 1),
                                                      QString::number(pid)});
                           }});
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
    for (const CrashReportFile& report : reports) {
        if (included == kMaxReports) {
            break;
        }
        const QByteArray header = "===== " + report.name.toUtf8() + '\n';
        if (output.size() + header.size() + report.byteSize + 1 > kMaxCrashReportBytes) {
            continue;
        }
        const std::optional<QByteArray> contents = report.read();
        if (!contents || output.size() + header.size() + contents->size() + 1 > kMaxCrashReportBytes) {
            continue;
        }
        output += header + *contents + '\n';
        ++included;
    }
    return output.isEmpty() ? std::nullopt : std::optional<QByteArray>(output);
}

QString crashReportFolder() {
    return QDir(locations::dataHome()).filePath(QStringLiteral("PlumLoft/crash-reports"));
}

std::optional<QByteArray> collectCrashReports(Date now, const QStringList& folders, bool askCoredumpctl) {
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
    if (askCoredumpctl) {
        for (CrashReportFile& report : coredumpReports(cutOff)) {
            reports.push_back(std::move(report));
        }
    }
    return combineCrashReports(std::move(reports));
}

// --- Fatal-signal report ---

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// Prepared before any signal: the folder with a trailing slash and the process name, as plain bytes.
char gFolder[1024];
char gProcess[64];

void append(char* buffer, size_t size, size_t& used, const char* text) {
    while (*text && used + 1 < size) {
        buffer[used++] = *text++;
    }
    buffer[used] = '\0';
}

void appendNumber(char* buffer, size_t size, size_t& used, unsigned long long value) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && count < 24);
    while (count > 0 && used + 1 < size) {
        buffer[used++] = digits[--count];
    }
    buffer[used] = '\0';
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "signal";
}

void onFatalSignal(int signal) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char path[1200];
    size_t used = 0;
    append(path, sizeof path, used, gFolder);
    append(path, sizeof path, used, gProcess);
    append(path, sizeof path, used, "-");
    appendNumber(path, sizeof path, used, static_cast<unsigned long long>(now.tv_sec));
    append(path, sizeof path, used, "-");
    appendNumber(path, sizeof path, used, static_cast<unsigned long long>(getpid()));
    append(path, sizeof path, used, ".crash");
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char text[256];
        size_t length = 0;
        append(text, sizeof text, length, "Process: ");
        append(text, sizeof text, length, gProcess);
        append(text, sizeof text, length, "\nPID: ");
        appendNumber(text, sizeof text, length, static_cast<unsigned long long>(getpid()));
        append(text, sizeof text, length, "\nTime: ");
        appendNumber(text, sizeof text, length, static_cast<unsigned long long>(now.tv_sec));
        append(text, sizeof text, length, "\nSignal: ");
        appendNumber(text, sizeof text, length, static_cast<unsigned long long>(signal));
        append(text, sizeof text, length, " (");
        append(text, sizeof text, length, signalName(signal));
        append(text, sizeof text, length, ")\nBacktrace:\n");
        (void)!write(fd, text, length);
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // Let the default action end the process (and leave a core dump where one is kept).
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void installFatalSignalReport(const QString& folder, const char* processName) {
    QDir().mkpath(folder);
    const QByteArray encoded = QFile::encodeName(QDir(folder).absolutePath()) + '/';
    if (static_cast<size_t>(encoded.size()) >= sizeof gFolder) {
        return;
    }
    memcpy(gFolder, encoded.constData(), static_cast<size_t>(encoded.size()) + 1);
    strncpy(gProcess, processName, sizeof gProcess - 1);
    // backtrace() loads its unwinder on first use, which is not safe inside a handler: load it now.
    void* warmUp[2];
    backtrace(warmUp, 2);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (int signal : kFatalSignals) {
        sigaction(signal, &action, nullptr);
    }
}

}  // namespace plumloft
