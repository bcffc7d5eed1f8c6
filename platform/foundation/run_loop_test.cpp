#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft {
namespace {

using ::testing::ElementsAre;

TEST(ManualRunLoopTest, FiresTimersInVirtualTimeOrderIncludingTimersScheduledByTimers) {
    ManualRunLoop loop;
    const Date start = loop.now();
    std::vector<std::pair<std::string, double>> fired;
    auto record = [&](std::string name) { fired.emplace_back(std::move(name), loop.now() - start); };

    TimerHandle late = loop.scheduleOnce(3.0, [&] { record("late"); });
    TimerHandle nested;
    TimerHandle early = loop.scheduleOnce(1.0, [&] {
        record("early");
        nested = loop.scheduleOnce(0.5, [&] { record("nested"); });
    });
    TimerHandle sameTimeFirst = loop.scheduleOnce(2.0, [&] { record("two-a"); });
    TimerHandle sameTimeSecond = loop.scheduleOnce(2.0, [&] { record("two-b"); });

    loop.advance(10.0);

    using P = std::pair<std::string, double>;
    EXPECT_THAT(fired, ElementsAre(P{"early", 1.0}, P{"nested", 1.5}, P{"two-a", 2.0}, P{"two-b", 2.0}, P{"late", 3.0}));
    EXPECT_DOUBLE_EQ(loop.now() - start, 10.0);
    EXPECT_DOUBLE_EQ(Clock::current().now() - start, 10.0) << "the loop's clock is the process clock";
}

TEST(ManualRunLoopTest, AdvanceStopsAtTheTargetTime) {
    ManualRunLoop loop;
    int count = 0;
    TimerHandle timer = loop.scheduleOnce(5.0, [&] { ++count; });
    loop.advance(4.999);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(timer.isActive());
    loop.advance(0.001);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(timer.isActive());
}

// Elapsed time and timers follow the monotonic reading; setting the wall clock moves neither.
TEST(ManualRunLoopTest, SettingTheWallClockFiresNothingAndMeasuresNoElapsedTime) {
    ManualRunLoop loop;
    const MonotonicTime started = Clock::current().monotonicNow();
    int count = 0;
    TimerHandle timer = loop.scheduleOnce(60.0, [&] { ++count; });

    loop.setWallClock(loop.now() + 3600);
    loop.advance(1.0);
    EXPECT_EQ(count, 0) << "an hour on the wall clock is not an hour of waiting";
    EXPECT_DOUBLE_EQ(Clock::current().monotonicNow() - started, 1.0);

    loop.setWallClock(loop.now() - 7200);
    loop.advance(59.0);
    EXPECT_EQ(count, 1) << "setting the clock back does not hold a timer up";
    EXPECT_DOUBLE_EQ(Clock::current().monotonicNow() - started, 60.0);
}

TEST(ManualRunLoopTest, RepeatingTimerFiresEveryIntervalUntilItsHandleGoes) {
    ManualRunLoop loop;
    int ticks = 0;
    {
        TimerHandle timer = loop.scheduleRepeating(0.5, [&] { ++ticks; });
        loop.advance(2.0);
        EXPECT_EQ(ticks, 4);
        EXPECT_TRUE(timer.isActive());
    }
    loop.advance(10.0);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST(ManualRunLoopTest, TimerCanCancelItselfFromItsCallback) {
    ManualRunLoop loop;
    int ticks = 0;
    TimerHandle timer;
    timer = loop.scheduleRepeating(1.0, [&] {
        if (++ticks == 3) {
            timer.cancel();
        }
    });
    loop.advance(100.0);
    EXPECT_EQ(ticks, 3);
}

TEST(ManualRunLoopTest, TasksPostedFromOtherThreadsRunOnTheLoop) {
    ManualRunLoop loop;
    std::vector<int> order;
    std::thread worker([&] {
        loop.post([&] { order.push_back(1); });
        loop.postAfter(2.0, [&] { order.push_back(3); });
        loop.post([&] { order.push_back(2); });
    });
    worker.join();
    loop.runUntilIdle();
    EXPECT_THAT(order, ElementsAre(1, 2));
    loop.advance(2.0);
    EXPECT_THAT(order, ElementsAre(1, 2, 3));
}

TEST(ManualRunLoopTest, InstallsItselfAsMainLoopWhileAlive) {
    {
        ManualRunLoop loop;
        EXPECT_EQ(&RunLoop::main(), &loop);
        EXPECT_TRUE(loop.isLoopThread());
    }
    EXPECT_FALSE(RunLoop::hasMain());
}

TEST(QtRunLoopTest, RunsPostedTasksAndTimersOnTheQtEventLoop) {
    QtRunLoop loop;
    std::vector<std::string> events;
    std::thread([&] { loop.post([&] { events.push_back("posted"); }); }).join();
    TimerHandle cancelled = loop.scheduleOnce(0.001, [&] { events.push_back("cancelled"); });
    cancelled.cancel();
    int repeats = 0;
    TimerHandle repeating;
    repeating = loop.scheduleRepeating(0.001, [&] {
        if (++repeats == 3) {
            repeating.cancel();
            events.push_back("repeated");
        }
    });
    // Far enough behind the three 1 ms repeats for a loaded machine or a sanitizer build.
    TimerHandle once = loop.scheduleOnce(0.2, [&] { events.push_back("once"); });

    testing::waitFor([&] { return events.size() >= 3; });
    EXPECT_THAT(events, ElementsAre("posted", "repeated", "once"));
    EXPECT_TRUE(loop.isLoopThread());
}

}  // namespace
}  // namespace plumloft
