#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/date.h"

namespace plumloft {

// A named worker thread that runs tasks one at a time in the order they were queued. Background work hands
// its result back to the main thread with RunLoop::main().post. Destruction runs what is queued, then joins;
// destroyed by one of its own tasks (the last owner let go there), it lets the thread finish the queue alone.
class SerialQueue {
public:
    using Task = std::function<void()>;

    explicit SerialQueue(std::string label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& label() const { return label_; }
    void async(Task task);
    // Runs `task` on the queue and waits for it. Called from the queue itself it runs inline.
    void sync(const Task& task);
    // Queues `task` and waits at most `timeout` seconds for it to finish; false on time-out.
    bool syncWithTimeout(Task task, TimeInterval timeout);
    bool isCurrent() const;
    // Waits until every task queued so far has run.
    void waitUntilIdleForTesting();

private:
    struct State;
    static void run(const std::shared_ptr<State>& state);

    const std::string label_;
    // Shared with the thread, which may outlive this object.
    const std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace plumloft
