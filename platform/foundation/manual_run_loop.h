#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

// A run loop for tests. Time is virtual: it moves only in `advance`, which fires due timers in time
// order (timers scheduled by timers included) and moves the clock (both readings) to each firing time. Timers
// follow the monotonic reading, as Qt's do, so `setWallClock` (the user changing the time) fires none. Installs
// its clock as the process-wide clock and itself as the main loop while it lives.
class ManualRunLoop final : public RunLoop {
public:
    explicit ManualRunLoop(Date start = Date::fromSecondsSince1970(1'700'000'000.0));
    ~ManualRunLoop() override;
    ManualRunLoop(const ManualRunLoop&) = delete;
    ManualRunLoop& operator=(const ManualRunLoop&) = delete;

    void post(Task task) override;
    TimerHandle scheduleOnce(TimeInterval delay, Task task) override;
    TimerHandle scheduleRepeating(TimeInterval interval, Task task) override;
    void postAfter(TimeInterval delay, Task task) override;
    bool isLoopThread() const override;
    Clock& clock() override { return clock_; }

    Date now() const { return clock_.now(); }
    // Sets the wall clock only: no time passes, no timer fires.
    void setWallClock(Date date) { clock_.set(date); }
    // Moves virtual time forward, running everything that falls due on the way.
    void advance(TimeInterval seconds);
    // Runs posted tasks and timers due now until nothing is left to do.
    void runUntilIdle();
    size_t pendingTimerCount() const;

private:
    struct Timer {
        std::shared_ptr<internal::TimerToken> token;
        Task task;
        TimeInterval interval = 0;
    };
    using Key = std::pair<double, uint64_t>;  // fire time on the monotonic reading, sequence for stable order

    TimerHandle addTimer(TimeInterval delay, Task task, bool repeats);
    Key keyAfter(TimeInterval delay);
    bool runPostedTasks();
    bool fireNextDue(MonotonicTime limit);

    TestClock clock_;
    std::thread::id thread_;
    mutable std::mutex mutex_;
    std::deque<Task> posted_;
    std::deque<std::pair<TimeInterval, Task>> postedAfter_;  // from other threads
    std::map<Key, Timer> timers_;
    uint64_t sequence_ = 0;
    RunLoop* previousMain_ = nullptr;
};

}  // namespace plumloft
