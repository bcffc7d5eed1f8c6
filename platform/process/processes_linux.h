#pragma once

#include "platform/process/processes.h"

namespace plumloft {

// Processes through /proc, kill(2) with signal 0, pidfd and QProcess's detached start (fork and exec, no
// shell). Termination watches need the Qt event loop of the main thread.
class LinuxProcesses final : public Processes {
public:
    LinuxProcesses() = default;
    LinuxProcesses(const LinuxProcesses&) = delete;
    LinuxProcesses& operator=(const LinuxProcesses&) = delete;

    ProcessId currentProcessId() const override;
    std::vector<RunningProcess> runningProcesses(const QString& executableName) const override;
    std::optional<RunningProcess> process(ProcessId pid) const override;
    ProcessProbe probe(ProcessId pid) const override;
    OpenResult open(const QString& executablePath, bool activate) override;
    std::unique_ptr<TerminationWatch> watchTermination(ProcessId pid, std::function<void()> onTermination) override;
};

}  // namespace plumloft
