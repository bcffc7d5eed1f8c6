#pragma once

#include <memory>

#include "platform/foundation/run_loop.h"

class QObject;

namespace plumloft {

// The application's main run loop on top of the Qt event loop of the thread that creates it.
class QtRunLoop final : public RunLoop {
public:
    QtRunLoop();
    ~QtRunLoop() override;
    QtRunLoop(const QtRunLoop&) = delete;
    QtRunLoop& operator=(const QtRunLoop&) = delete;

    void post(Task task) override;
    TimerHandle scheduleOnce(TimeInterval delay, Task task) override;
    TimerHandle scheduleRepeating(TimeInterval interval, Task task) override;
    void postAfter(TimeInterval delay, Task task) override;
    bool isLoopThread() const override;
    Clock& clock() override;

private:
    TimerHandle startTimer(TimeInterval interval, Task task, bool repeats);
    std::unique_ptr<QObject> context_;
};

}  // namespace plumloft
