#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace plumloft::testing {

// Runs the Qt event loop until `condition` holds or `milliseconds` have passed; whether it held. For tests that
// wait on what runs outside virtual time: real processes, servers, threads, an X server or a browser. The
// timeout is generous because it only matters when the test fails. `pollMilliseconds` spaces the looks at a
// condition that is costly to ask, or that moves virtual time on each look.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 10000, int pollMilliseconds = 2) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(static_cast<unsigned long>(pollMilliseconds));
    }
    return true;
}

// Runs the Qt event loop for `milliseconds`.
inline void runEventsFor(int milliseconds) {
    waitFor([] { return false; }, milliseconds);
}

}  // namespace plumloft::testing
