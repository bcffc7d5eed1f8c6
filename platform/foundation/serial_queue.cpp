#include "platform/foundation/serial_queue.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

namespace plumloft {

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> tasks;
    bool busy = false;
    bool stopping = false;
    std::thread::id thread;
};

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {
    std::unique_lock lock(state_->mutex);  // isCurrent() on the new thread reads the id set below
    thread_ = std::thread([state = state_] { run(state); });
    state_->thread = thread_.get_id();
    // Thread names are limited to 15 characters; keep the most telling end of the label.
    const std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
    pthread_setname_np(thread_.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    if (!thread_.joinable()) {
        return;
    }
    if (std::this_thread::get_id() == thread_.get_id()) {
        // A thread cannot join itself: it drains what is left and ends on its own, holding the state.
        thread_.detach();
    } else {
        thread_.join();
    }
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_one();
}

void SerialQueue::sync(const Task& task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::promise<void> done;
    auto future = done.get_future();
    async([&task, &done] {
        task();
        done.set_value();
    });
    future.wait();
}

bool SerialQueue::syncWithTimeout(Task task, TimeInterval timeout) {
    if (isCurrent()) {
        task();
        return true;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    async([task = std::move(task), done] {
        task();
        done->set_value();
    });
    const auto limit = std::chrono::duration<double>(std::max(0.0, timeout));
    return future.wait_for(limit) == std::future_status::ready;
}

bool SerialQueue::isCurrent() const {
    std::lock_guard lock(state_->mutex);
    return std::this_thread::get_id() == state_->thread;
}

void SerialQueue::waitUntilIdleForTesting() {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->tasks.empty() && !state_->busy; });
}

void SerialQueue::run(const std::shared_ptr<State>& state) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
            if (state->tasks.empty()) {
                return;  // stopping and drained
            }
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
            state->busy = true;
        }
        task();
        // The task's captures go here, outside the lock: letting go of the last owner destroys the queue.
        task = nullptr;
        {
            std::lock_guard lock(state->mutex);
            state->busy = false;
            if (state->tasks.empty()) {
                state->idle.notify_all();
            }
        }
    }
}

}  // namespace plumloft
