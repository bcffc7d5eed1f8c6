#include "platform/process/processes_linux.h"

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <limits>

#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"
#include "platform/process/proc_files.h"

namespace plumloft {
namespace {

bool isValidPid(ProcessId pid) {
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max();
}

QString procPath(ProcessId pid, const char* entry) {
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

std::optional<QString> readExecutable(ProcessId pid) {
    const QByteArray link = QFile::encodeName(procPath(pid, "exe"));
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length <= 0 || length >= target.size()) {
        return std::nullopt;
    }
    target.truncate(length);
    return proc::executablePathFromLink(QFile::decodeName(target));
}

// The moment the system booted, on the wall clock: the kernel counts process start times from it. Read with
// sub-second precision, unlike the whole seconds of "btime" in /proc/stat. Taken once per process: two
// readings differ by however long the thread was preempted between its two clock reads, and one process
// must see the same start time for the same process every time it asks.
std::optional<double> bootTime() {
    static const std::optional<double> cached = []() -> std::optional<double> {
        timespec realtime{};
        timespec boottime{};
        if (::clock_gettime(CLOCK_REALTIME, &realtime) != 0 || ::clock_gettime(CLOCK_BOOTTIME, &boottime) != 0) {
            return std::nullopt;
        }
        return (realtime.tv_sec - boottime.tv_sec) + (realtime.tv_nsec - boottime.tv_nsec) / 1e9;
    }();
    return cached;
}

std::optional<Date> readStartTime(ProcessId pid) {
    QFile file(procPath(pid, "stat"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const std::optional<qint64> ticks = proc::startTicksFromStat(file.readAll());
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const std::optional<double> boot = bootTime();
    if (!ticks || ticksPerSecond <= 0 || !boot) {
        return std::nullopt;
    }
    return Date::fromSecondsSince1970(*boot + static_cast<double>(*ticks) / static_cast<double>(ticksPerSecond));
}

RunningProcess describe(ProcessId pid) {
    return RunningProcess{pid, readExecutable(pid), readStartTime(pid)};
}

// Runs the termination callback once the pidfd turns readable, which the kernel does when the process ends.
class PidfdWatch final : public TerminationWatch {
public:
    PidfdWatch(int fd, std::function<void()> onTermination) : fd_(fd), notifier_(fd, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this, onTermination = std::move(onTermination)]() {
            notifier_.setEnabled(false);
            // Posted, so the callback may drop this watch without deleting a notifier that is
            // still delivering.
            RunLoop::main().post(liveness_.guard(onTermination));
        });
    }
    ~PidfdWatch() override {
        liveness_.invalidate();
        notifier_.setEnabled(false);
        ::close(fd_);
    }

private:
    int fd_;
    QSocketNotifier notifier_;
    LivenessToken liveness_;
};

// For a process that had already ended when the watch was asked for.
class EndedWatch final : public TerminationWatch {
public:
    explicit EndedWatch(std::function<void()> onTermination) { RunLoop::main().post(liveness_.guard(std::move(onTermination))); }

private:
    LivenessToken liveness_;
};

}  // namespace

ProcessId LinuxProcesses::currentProcessId() const {
    return ::getpid();
}

std::vector<RunningProcess> LinuxProcesses::runningProcesses(const QString& executableName) const {
    std::vector<RunningProcess> found;
    const uid_t user = ::geteuid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const ProcessId pid = entry.toLongLong(&numeric);
        if (!numeric || !isValidPid(pid)) {
            continue;
        }
        struct stat info {};
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + entry).constData(), &info) != 0 || info.st_uid != user) {
            continue;
        }
        const std::optional<QString> executable = readExecutable(pid);
        if (!executable || QFileInfo(*executable).fileName() != executableName) {
            continue;
        }
        found.push_back(RunningProcess{pid, executable, readStartTime(pid)});
    }
    return found;
}

std::optional<RunningProcess> LinuxProcesses::process(ProcessId pid) const {
    if (!isValidPid(pid) || !QFileInfo::exists(procPath(pid, "stat"))) {
        return std::nullopt;
    }
    return describe(pid);
}

ProcessProbe LinuxProcesses::probe(ProcessId pid) const {
    if (!isValidPid(pid)) {
        return ProcessProbe::gone;
    }
    if (::kill(static_cast<pid_t>(pid), 0) == 0) {
        return ProcessProbe::alive;
    }
    return errno == EPERM ? ProcessProbe::aliveWithoutPermission : ProcessProbe::gone;
}

OpenResult LinuxProcesses::open(const QString& executablePath, bool activate) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!activate) {
        // The start-up notification and activation tokens are what let a new program take the focus.
        environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    }
    environment.insert(QString::fromLatin1(kOpenerProcessIdVariable), QString::number(currentProcessId()));
    QProcess process;
    process.setProgram(executablePath);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    // Detached: the program runs in a session of its own and is not our child, so it outlives us.
    if (!process.startDetached(&pid) || pid <= 0) {
        const QString reason = process.errorString();
        return OpenResult::failed(reason.isEmpty() ? QStringLiteral("could not start %1").arg(executablePath) : reason);
    }
    return OpenResult::started(pid);
}

std::unique_ptr<TerminationWatch> LinuxProcesses::watchTermination(ProcessId pid, std::function<void()> onTermination) {
    if (!isValidPid(pid)) {
        return nullptr;
    }
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
    if (fd >= 0) {
        // pidfds are opened close-on-exec, so programs we start do not inherit them.
        return std::make_unique<PidfdWatch>(static_cast<int>(fd), std::move(onTermination));
    }
    if (errno == ESRCH) {
        return std::make_unique<EndedWatch>(std::move(onTermination));
    }
#endif
    return nullptr;
}

}  // namespace plumloft
