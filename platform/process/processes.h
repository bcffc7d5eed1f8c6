#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {

using ProcessId = qint64;

// What the system tells about one running process.
struct RunningProcess {
    ProcessId pid = 0;
    // The program the process runs; absent when the system does not let us read it (another user's process,
    // a zombie). A program replaced on disk since it started keeps its path.
    std::optional<QString> executablePath;
    std::optional<Date> startTime;

    // The program's file name, the identity of a program wherever it is installed ("plumloft", "lazarine").
    QString executableName() const;
};

// The answer of the signal-0 probe.
enum class ProcessProbe {
    alive,
    // The process exists but we may not signal it.
    aliveWithoutPermission,
    gone,
};

// Keeps a termination watch armed; destroying it disarms it.
class TerminationWatch {
public:
    virtual ~TerminationWatch() = default;
};

// The result of starting a program: its process id, or why it could not start.
struct OpenResult {
    std::optional<ProcessId> pid;
    QString error;

    bool succeeded() const { return pid.has_value(); }
    static OpenResult started(ProcessId id) { return {id, QString()}; }
    static OpenResult failed(QString why) { return {std::nullopt, std::move(why)}; }
};

// The processes of the system as this user sees them: which program a process runs, when it started, whether
// it still lives; starting a program; hearing that a process ended.
class Processes {
public:
    // A program started by `open` finds the opener's process id here, so that when it hands its launch to an
    // instance that already runs, that instance can tell who asked.
    static constexpr char kOpenerProcessIdVariable[] = "PLUMLOFT_OPENER_PID";

    virtual ~Processes() = default;

    virtual ProcessId currentProcessId() const = 0;
    // This user's live processes whose program file is named `executableName`.
    virtual std::vector<RunningProcess> runningProcesses(const QString& executableName) const = 0;
    // The process with this id; absent when there is none.
    virtual std::optional<RunningProcess> process(ProcessId pid) const = 0;
    virtual ProcessProbe probe(ProcessId pid) const = 0;
    // Starts the program without arguments and without a shell, as a process of its own that outlives us.
    // Without `activate` it gets no start-up token, so the desktop does not bring it to the front.
    virtual OpenResult open(const QString& executablePath, bool activate) = 0;
    // Calls `onTermination` once, on the main run loop, when the process has ended (at once when it already
    // has). Null when this process cannot be watched; callers then find out by looking again later.
    virtual std::unique_ptr<TerminationWatch> watchTermination(ProcessId pid, std::function<void()> onTermination) = 0;
};

}  // namespace plumloft
