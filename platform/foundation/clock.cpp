#include "platform/foundation/clock.h"

#include <chrono>

namespace plumloft {
namespace {
std::atomic<Clock*> g_currentClock{nullptr};
}  // namespace

Clock& Clock::current() {
    Clock* clock = g_currentClock.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock::instance();
}

void Clock::setCurrentForTesting(Clock* clock) {
    g_currentClock.store(clock, std::memory_order_release);
}

Date SystemClock::now() const {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date::fromSecondsSince1970(std::chrono::duration<double>(since).count());
}

MonotonicTime SystemClock::monotonicNow() const {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return MonotonicTime::fromSeconds(std::chrono::duration<double>(since).count());
}

SystemClock& SystemClock::instance() {
    static SystemClock clock;
    return clock;
}

}  // namespace plumloft
