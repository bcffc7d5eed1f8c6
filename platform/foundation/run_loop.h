#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/date.h"

namespace plumloft {

class Clock;

namespace internal {
struct TimerToken;
}

// Owns one scheduled timer: destroying or resetting the handle cancels it. Handles are used on the run
// loop's own thread, where the timers fire.
// plumloft::internal is spelled out: screens include this after opening viewkit, which has an internal namespace too.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<plumloft::internal::TimerToken> token) : token_(std::move(token)) {}
    ~TimerHandle() { cancel(); }
    TimerHandle(TimerHandle&& other) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            token_ = std::move(other.token_);
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;

    void cancel();
    // True while the timer will still fire: a one-shot that has not fired yet, or a repeating timer.
    bool isActive() const;

private:
    std::shared_ptr<plumloft::internal::TimerToken> token_;
};

// The loop that runs the main thread: tasks posted from any thread and timers. The Qt event loop drives the
// application; tests use ManualRunLoop, whose virtual time moves only when the test says so.
class RunLoop {
public:
    using Task = std::function<void()>;

    virtual ~RunLoop() = default;

    // Runs `task` on this loop's thread after the current work. Callable from any thread.
    virtual void post(Task task) = 0;
    // One-shot timer; tolerance is not modelled. Call on the loop's thread.
    virtual TimerHandle scheduleOnce(TimeInterval delay, Task task) = 0;
    // Repeating timer, first firing after one interval. Call on the loop's thread.
    virtual TimerHandle scheduleRepeating(TimeInterval interval, Task task) = 0;
    // Fire-and-forget delayed task that nobody can cancel. Callable from any thread.
    virtual void postAfter(TimeInterval delay, Task task) = 0;
    virtual bool isLoopThread() const = 0;
    // The clock whose time the timers follow.
    virtual Clock& clock() = 0;

    // The main run loop of the process. Set once at start (the Qt loop) or by a test fixture.
    static RunLoop& main();
    static bool hasMain();
    static void setMain(RunLoop* loop);
};

namespace internal {
struct TimerToken {
    bool cancelled = false;
    bool finished = false;
    bool repeats = false;
    // Lets the implementation release its resources at cancel time.
    std::function<void()> onCancel;
};
}  // namespace internal

}  // namespace plumloft
