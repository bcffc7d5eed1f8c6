#include "platform/foundation/manual_run_loop.h"

namespace plumloft {

ManualRunLoop::ManualRunLoop(Date start) : clock_(start), thread_(std::this_thread::get_id()) {
    previousMain_ = RunLoop::hasMain() ? &RunLoop::main() : nullptr;
    RunLoop::setMain(this);
    Clock::setCurrentForTesting(&clock_);
}

ManualRunLoop::~ManualRunLoop() {
    RunLoop::setMain(previousMain_);
    Clock::setCurrentForTesting(nullptr);
    for (auto& [key, timer] : timers_) {
        timer.token->onCancel = nullptr;
    }
}

void ManualRunLoop::post(Task task) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
}

void ManualRunLoop::postAfter(TimeInterval delay, Task task) {
    if (isLoopThread()) {
        // No handle is kept: nobody can cancel a fire-and-forget task.
        timers_.emplace(keyAfter(delay), Timer{std::make_shared<internal::TimerToken>(), std::move(task), 0});
        return;
    }
    std::lock_guard lock(mutex_);
    postedAfter_.emplace_back(delay, std::move(task));
}

TimerHandle ManualRunLoop::scheduleOnce(TimeInterval delay, Task task) {
    return addTimer(delay, std::move(task), false);
}

TimerHandle ManualRunLoop::scheduleRepeating(TimeInterval interval, Task task) {
    return addTimer(interval, std::move(task), true);
}

TimerHandle ManualRunLoop::addTimer(TimeInterval delay, Task task, bool repeats) {
    auto token = std::make_shared<internal::TimerToken>();
    token->repeats = repeats;
    timers_.emplace(keyAfter(delay), Timer{token, std::move(task), repeats ? std::max(delay, 1e-6) : 0});
    return TimerHandle(std::move(token));
}

ManualRunLoop::Key ManualRunLoop::keyAfter(TimeInterval delay) {
    return {clock_.monotonicNow().seconds() + std::max(0.0, delay), sequence_++};
}

bool ManualRunLoop::isLoopThread() const {
    return std::this_thread::get_id() == thread_;
}

size_t ManualRunLoop::pendingTimerCount() const {
    size_t count = 0;
    for (const auto& [key, timer] : timers_) {
        if (!timer.token->cancelled && !timer.token->finished) {
            ++count;
        }
    }
    return count;
}

bool ManualRunLoop::runPostedTasks() {
    bool ranAny = false;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            while (!postedAfter_.empty()) {
                auto [delay, after] = std::move(postedAfter_.front());
                postedAfter_.pop_front();
                timers_.emplace(keyAfter(delay), Timer{std::make_shared<internal::TimerToken>(), std::move(after), 0});
            }
            if (posted_.empty()) {
                return ranAny;
            }
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
        ranAny = true;
    }
}

bool ManualRunLoop::fireNextDue(MonotonicTime limit) {
    while (!timers_.empty()) {
        auto it = timers_.begin();
        if (it->second.token->cancelled) {
            timers_.erase(it);
            continue;
        }
        if (it->first.first > limit.seconds()) {
            return false;
        }
        auto node = timers_.extract(it);
        Timer timer = std::move(node.mapped());
        const TimeInterval wait = node.key().first - clock_.monotonicNow().seconds();
        if (wait > 0) {
            clock_.advance(wait);
        }
        if (timer.token->repeats) {
            const Key next{node.key().first + timer.interval, sequence_++};
            auto token = timer.token;
            Task copy = timer.task;
            timers_.emplace(next, Timer{token, std::move(timer.task), timer.interval});
            copy();
        } else {
            timer.token->finished = true;
            timer.task();
        }
        return true;
    }
    return false;
}

void ManualRunLoop::advance(TimeInterval seconds) {
    const MonotonicTime target = clock_.monotonicNow() + std::max(0.0, seconds);
    for (;;) {
        runPostedTasks();
        if (!fireNextDue(target)) {
            break;
        }
    }
    const TimeInterval rest = target - clock_.monotonicNow();
    if (rest > 0) {
        clock_.advance(rest);
    }
    runUntilIdle();
}

void ManualRunLoop::runUntilIdle() {
    for (;;) {
        const bool ran = runPostedTasks();
        const bool fired = fireNextDue(clock_.monotonicNow());
        if (!ran && !fired) {
            return;
        }
    }
}

}  // namespace plumloft
