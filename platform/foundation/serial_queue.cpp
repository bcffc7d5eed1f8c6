#include "platform/foundation/serial_queue.h"

#include <pthread.h>

#include <chrono>
#include <future>

namespace plumloft {

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)) {
    thread_ = std::thread([this] { run(); });
    // Thread names are limited to 15 characters; keep the most telling end of the label.
    const std::string name = label_.size() > 15 ? label_.substr(label_.size() - 15) : label_;
    pthread_setname_np(thread_.native_handle(), name.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void SerialQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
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
    return std::this_thread::get_id() == thread_.get_id();
}

void SerialQueue::waitUntilIdleForTesting() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void SerialQueue::run() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) {
                return;  // stopping and drained
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
            busy_ = true;
        }
        task();
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
            if (tasks_.empty()) {
                idle_.notify_all();
            }
        }
    }
}

}  // namespace plumloft
