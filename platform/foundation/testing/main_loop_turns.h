#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <functional>

#include "platform/foundation/manual_run_loop.h"

namespace plumloft::testing {

// A frame at 60 Hz: work on the main run loop that holds it longer than this is felt as a stall.
inline constexpr double kFrameMilliseconds = 16.0;

struct MainLoopTurns {
    // Whether `done` held before the time ran out.
    bool finished = false;
    // The longest the main thread stayed in one call: `start`, or one turn of the loop.
    double longestMilliseconds = 0;
};

// Runs `start` on the main thread, then turns `loop` (giving worker threads real time between turns) until
// `done` holds, and reports the longest single stretch the main thread spent in product code. Work moved to a
// queue shows as short turns however long it takes; work left on the main thread shows as a long one.
inline MainLoopTurns turnMainLoopUntil(ManualRunLoop& loop, const std::function<void()>& start, const std::function<bool()>& done,
                                       int timeoutMilliseconds = 30000) {
    MainLoopTurns turns;
    QElapsedTimer stretch;
    stretch.start();
    start();
    turns.longestMilliseconds = static_cast<double>(stretch.nsecsElapsed()) / 1e6;
    QDeadlineTimer deadline(timeoutMilliseconds);
    while (!deadline.hasExpired()) {
        stretch.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        loop.runUntilIdle();
        turns.longestMilliseconds = std::max(turns.longestMilliseconds, static_cast<double>(stretch.nsecsElapsed()) / 1e6);
        if (done()) {
            turns.finished = true;
            break;
        }
        QThread::msleep(1);
    }
    return turns;
}

}  // namespace plumloft::testing
