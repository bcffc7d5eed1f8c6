#pragma once

#include <atomic>

#include "platform/foundation/date.h"

namespace plumloft {

// The source of "now". Product code receives a Clock and never reads the system time itself, so that
// tests control time exactly.
//
// Two readings: `now()` is the wall clock, for instants that are stored, shown or compared with the calendar; it
// jumps when the user or the network sets the time. `monotonicNow()` never jumps, so elapsed time (a time-out, a
// throttle, "at least N seconds ago") is measured on it; it stands still while the machine sleeps, as run-loop
// timers do.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    virtual MonotonicTime monotonicNow() const = 0;

    // The process-wide clock: the system clock unless a test installed another one.
    static Clock& current();
    // Installs `clock` as the process-wide clock (nullptr restores the system clock). For tests and for
    // ManualRunLoop, whose virtual time must be the time everything else reads.
    static void setCurrentForTesting(Clock* clock);
};

class SystemClock final : public Clock {
public:
    Date now() const override;
    // CLOCK_MONOTONIC, the clock Qt's timers follow.
    MonotonicTime monotonicNow() const override;
    static SystemClock& instance();
};

// A clock that only moves when told to. Safe to read from any thread.
class TestClock final : public Clock {
public:
    explicit TestClock(Date start = Date::fromSecondsSince1970(1'700'000'000.0)) : now_(start.timeIntervalSince1970()) {}
    Date now() const override { return Date::fromSecondsSince1970(now_.load()); }
    MonotonicTime monotonicNow() const override { return MonotonicTime::fromSeconds(monotonic_.load()); }
    // Sets the wall clock only, as a user changing the time does: no time passes on the monotonic reading.
    void set(Date date) { now_.store(date.timeIntervalSince1970()); }
    // Lets time pass: both readings move by `seconds`.
    void advance(TimeInterval seconds) {
        set(now().addingTimeInterval(seconds));
        monotonic_.store(monotonic_.load() + seconds);
    }

private:
    std::atomic<double> now_;
    // Starts at an arbitrary origin far from 0, so that code treating a reading as a date shows up in tests.
    std::atomic<double> monotonic_{1000.0};
};

}  // namespace plumloft
