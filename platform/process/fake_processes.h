#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"
#include "platform/process/processes.h"

namespace plumloft {

// A scripted process table for tests. Processes are added and ended by the test; `open` records the request
// and, unless a failure is scripted, adds a process running that program. Termination callbacks are posted to
// the main run loop, as the real watches do.
class FakeProcesses final : public Processes {
public:
    struct Entry {
        RunningProcess process;
        ProcessProbe probe = ProcessProbe::alive;
        // Owned by this user: listed by runningProcesses.
        bool ownedByUser = true;
    };
    struct OpenRequest {
        QString executablePath;
        bool activate = true;
    };

    ProcessId currentProcessId() const override { return currentPid_; }

    std::vector<RunningProcess> runningProcesses(const QString& executableName) const override {
        std::vector<RunningProcess> found;
        for (const auto& [pid, entry] : entries_) {
            if (entry.ownedByUser && entry.probe != ProcessProbe::gone && entry.process.executablePath &&
                entry.process.executableName() == executableName) {
                found.push_back(entry.process);
            }
        }
        return found;
    }

    std::optional<RunningProcess> process(ProcessId pid) const override {
        auto it = entries_.find(pid);
        if (it == entries_.end() || it->second.probe == ProcessProbe::gone) {
            return std::nullopt;
        }
        return it->second.process;
    }

    ProcessProbe probe(ProcessId pid) const override {
        auto it = entries_.find(pid);
        return it == entries_.end() ? ProcessProbe::gone : it->second.probe;
    }

    OpenResult open(const QString& executablePath, bool activate) override {
        opens_.push_back({executablePath, activate});
        if (onOpen) {
            onOpen();
        }
        if (!openFailures_.empty()) {
            QString why = openFailures_.front();
            openFailures_.erase(openFailures_.begin());
            return OpenResult::failed(why);
        }
        const ProcessId pid = nextPid_++;
        add(pid, executablePath, RunLoop::hasMain() ? std::optional(RunLoop::main().clock().now()) : std::nullopt);
        return OpenResult::started(pid);
    }

    std::unique_ptr<TerminationWatch> watchTermination(ProcessId pid, std::function<void()> onTermination) override {
        if (!watchable_) {
            return nullptr;
        }
        auto watch = std::make_unique<Watch>();
        watchers_.push_back({pid, watch->liveness.watch(), std::move(onTermination)});
        if (probe(pid) == ProcessProbe::gone) {
            fireWatchers(pid);
        }
        return watch;
    }

    // --- scripting ---
    void setCurrentProcessId(ProcessId pid) { currentPid_ = pid; }
    void add(ProcessId pid, std::optional<QString> executablePath, std::optional<Date> startTime = std::nullopt,
             ProcessProbe probe = ProcessProbe::alive, bool ownedByUser = true) {
        entries_[pid] = Entry{RunningProcess{pid, std::move(executablePath), startTime}, probe, ownedByUser};
    }
    // The process ends: it leaves the table and its watchers hear of it.
    void end(ProcessId pid) {
        entries_.erase(pid);
        fireWatchers(pid);
    }
    // The process ends without anyone being told (a missed notification).
    void endSilently(ProcessId pid) { entries_.erase(pid); }
    void failNextOpen(QString why) { openFailures_.push_back(std::move(why)); }
    void setWatchable(bool watchable) { watchable_ = watchable; }
    void setNextPid(ProcessId pid) { nextPid_ = pid; }

    const std::vector<OpenRequest>& opens() const { return opens_; }
    // Runs while a start is under way, before its outcome is known.
    std::function<void()> onOpen;
    size_t activeWatchCount() const {
        size_t count = 0;
        for (const auto& watcher : watchers_) {
            count += watcher.alive.alive() ? 1 : 0;
        }
        return count;
    }
    bool isWatched(ProcessId pid) const {
        for (const auto& watcher : watchers_) {
            if (watcher.pid == pid && watcher.alive.alive()) {
                return true;
            }
        }
        return false;
    }

private:
    struct Watcher {
        ProcessId pid;
        LivenessToken::Watch alive;
        std::function<void()> onTermination;
    };
    class Watch final : public TerminationWatch {
    public:
        LivenessToken liveness;
    };

    void fireWatchers(ProcessId pid) {
        for (auto& watcher : watchers_) {
            if (watcher.pid != pid || !watcher.onTermination) {
                continue;
            }
            RunLoop::main().post([alive = watcher.alive, callback = std::exchange(watcher.onTermination, nullptr)] {
                if (alive.alive()) {
                    callback();
                }
            });
        }
    }

    ProcessId currentPid_ = 4242;
    ProcessId nextPid_ = 5000;
    bool watchable_ = true;
    std::map<ProcessId, Entry> entries_;
    std::vector<QString> openFailures_;
    std::vector<OpenRequest> opens_;
    std::vector<Watcher> watchers_;
};

}  // namespace plumloft
