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
    // One call per line so that lines of different threads do not interleave.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

}  // namespace plumloft::ConsoleTrace
