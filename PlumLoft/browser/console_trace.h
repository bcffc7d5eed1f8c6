#pragma once

#include <QString>
#include <utility>

namespace plumloft {

// The engine's and the browser side's trace lines, written to standard output only (never to the diagnostic
// log), each line flushed as it is written. They are on by default; benchmarks switch them off so that a figure measures the
// work, not the terminal. Addresses in them go through `withoutQueryAndFragment` like those in the log.
namespace ConsoleTrace {

bool isEnabled();
void setEnabled(bool enabled);
void write(const QString& line);

// Builds the line only when tracing is on.
template <typename Make>
void writeLazily(Make&& make) {
    if (isEnabled()) {
        write(std::forward<Make>(make)());
    }
}

}  // namespace ConsoleTrace
}  // namespace plumloft
