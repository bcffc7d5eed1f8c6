#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace plumloft {

// Turns SIGINT and SIGTERM into a call on the main run loop (through a self-pipe), so the program can shut
// down in order: flush the log, record a clean shutdown. One instance per process.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void(int signal)> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace plumloft
