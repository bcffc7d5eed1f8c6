#include "PlumLoft/browser/console_trace.h"

#include <atomic>
#include <cstdio>

namespace plumloft::ConsoleTrace {
namespace {

std::atomic<bool>& enabledFlag() {
    static std::atomic<bool> enabled{true};
    return enabled;
}

}  // namespace

bool isEnabled() {
    return enabledFlag().load(std::memory_order_relaxed);
}

void setEnabled(bool enabled) {
    enabledFlag().store(enabled, std::memory_order_relaxed);
}

void write(const QString& line) {
    if (!isEnabled()) {
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    // One locked write per line so that lines of different threads do not interleave, flushed at once: standard
    // output is a pipe or a file under a service manager, and its journal should show each line as it happens.
    flockfile(stdout);
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    funlockfile(stdout);
}

}  // namespace plumloft::ConsoleTrace
