#include "platform/foundation/serial_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace plumloft {
namespace {

TEST(SerialQueueTest, RunsTasksOneAtATimeInOrderOnItsOwnThread) {
    SerialQueue queue("com.plumloft.test");
    std::vector<int> order;
    std::atomic<int> running{0};
    bool overlapped = false;
    for (int i = 0; i < 100; ++i) {
        queue.async([&, i] {
            if (running.fetch_add(1) != 0) {
                overlapped = true;
            }
            order.push_back(i);
            EXPECT_TRUE(queue.isCurrent());
            running.fetch_sub(1);
        });
    }
    queue.waitUntilIdleForTesting();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueueTest, SyncWaitsAndRunsInlineWhenAlreadyOnTheQueue) {
    SerialQueue queue("com.plumloft.test");
    int value = 0;
    queue.sync([&] {
        queue.sync([&] { value = 1; });  // would deadlock if it queued
        value += 1;
    });
    EXPECT_EQ(value, 2);
}

TEST(SerialQueueTest, SyncWithTimeoutGivesUpOnABlockedQueue) {
    SerialQueue queue("com.plumloft.test");
    std::promise<void> release;
    auto released = release.get_future().share();
    queue.async([released] { released.wait(); });
    EXPECT_FALSE(queue.syncWithTimeout([] {}, 0.05));
    release.set_value();
    EXPECT_TRUE(queue.syncWithTimeout([] {}, 5.0));
}

TEST(SerialQueueTest, DestructionRunsWhatIsQueued) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("com.plumloft.test");
        for (int i = 0; i < 10; ++i) {
            queue.async([&] { ran.fetch_add(1); });
        }
    }
    EXPECT_EQ(ran.load(), 10);
}

TEST(SerialQueueTest, ATaskMayLetGoOfTheLastOwnerAndTheQueueStillDrains) {
    auto queue = std::make_shared<SerialQueue>("com.plumloft.test");
    std::promise<void> start;
    auto started = start.get_future().share();
    std::promise<void> drained;
    std::atomic<int> ran{0};
    std::weak_ptr<SerialQueue> weak = queue;
    queue->async([started, owner = std::move(queue)]() mutable {
        started.wait();
        owner.reset();  // the queue is destroyed here, on its own thread
    });
    weak.lock()->async([&] { ran.fetch_add(1); });
    weak.lock()->async([&] { drained.set_value(); });
    start.set_value();
    ASSERT_EQ(drained.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace plumloft
