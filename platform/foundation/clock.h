#pragma once

#include <atomic>

#include "platform/foundation/date.h"

namespace plumloft {

// The source of "now". Product code receives a Clock and never reads the system time itself, so that
// tests control time exactly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    // Seconds from an arbitrary origin that only move forward, at the pace of real time: unlike `now()` they do
    // not jump when the system clock is set. For measuring waits while the process runs; never stored.
    virtual TimeInterval monotonicNow() const = 0;

    // The process-wide clock: the system clock unless a test installed another one.
    static Clock& current();
    // Installs `clock` as the process-wide clock (nullptr restores the system clock). For tests and for
    // ManualRunLoop, whose virtual time must be the time everything else reads.
    static void setCurrentForTesting(Clock* clock);
};

class SystemClock final : public Clock {
public:
    Date now() const override;
    TimeInterval monotonicNow() const override;
    static SystemClock& instance();
};

// A clock that only moves when told to. Safe to read from any thread. `advance` moves both readings; `set`
// moves the wall-clock reading alone, as a user setting the system clock would.
class TestClock final : public Clock {
public:
    explicit TestClock(Date start = Date::fromSecondsSince1970(1'700'000'000.0)) : now_(start.timeIntervalSince1970()) {}
    Date now() const override { return Date::fromSecondsSince1970(now_.load()); }
    TimeInterval monotonicNow() const override { return monotonic_.load(); }
    void set(Date date) { now_.store(date.timeIntervalSince1970()); }
    void advance(TimeInterval seconds) {
        set(now().addingTimeInterval(seconds));
        monotonic_.store(monotonic_.load() + seconds);
    }

private:
    std::atomic<double> now_;
    std::atomic<double> monotonic_{0};
};

}  // namespace plumloft
