#pragma once

#include <compare>
#include <limits>

namespace plumloft {

// Seconds between two instants; may be negative or fractional.
using TimeInterval = double;

// An instant: seconds since 1970-01-01 00:00:00 UTC, as a double. Product code never reads the system
// clock directly; it asks the injected Clock for `now()`.
class Date {
public:
    // Seconds between 1970-01-01 and 2001-01-01 00:00:00 UTC, the epoch of stored JSON instants.
    static constexpr TimeInterval kReferenceDateOffset = 978307200.0;

    constexpr Date() = default;
    static constexpr Date fromSecondsSince1970(TimeInterval seconds) { return Date(seconds); }
    static constexpr Date fromSecondsSinceReferenceDate(TimeInterval seconds) { return Date(seconds + kReferenceDateOffset); }
    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }

    constexpr TimeInterval timeIntervalSince1970() const { return seconds_; }
    constexpr TimeInterval timeIntervalSinceReferenceDate() const { return seconds_ - kReferenceDateOffset; }
    constexpr TimeInterval timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    constexpr Date addingTimeInterval(TimeInterval seconds) const { return Date(seconds_ + seconds); }

    constexpr auto operator<=>(const Date&) const = default;
    constexpr Date operator+(TimeInterval seconds) const { return addingTimeInterval(seconds); }
    constexpr Date operator-(TimeInterval seconds) const { return addingTimeInterval(-seconds); }
    constexpr TimeInterval operator-(Date other) const { return timeIntervalSince(other); }

private:
    constexpr explicit Date(TimeInterval seconds) : seconds_(seconds) {}
    TimeInterval seconds_ = 0;
};

// A reading of the monotonic clock (`Clock::monotonicNow`): seconds since an origin that means nothing by itself.
// It only moves forward, at a steady rate, and a change of the wall clock does not move it, so the difference of
// two readings is the time that passed between them. Use it for elapsed time and time-outs inside the process;
// anything stored or shown is a `Date`.
class MonotonicTime {
public:
    constexpr MonotonicTime() = default;
    static constexpr MonotonicTime fromSeconds(TimeInterval seconds) { return MonotonicTime(seconds); }
    constexpr TimeInterval seconds() const { return seconds_; }

    constexpr auto operator<=>(const MonotonicTime&) const = default;
    constexpr MonotonicTime operator+(TimeInterval seconds) const { return MonotonicTime(seconds_ + seconds); }
    constexpr TimeInterval operator-(MonotonicTime other) const { return seconds_ - other.seconds_; }

private:
    constexpr explicit MonotonicTime(TimeInterval seconds) : seconds_(seconds) {}
    TimeInterval seconds_ = 0;
};

}  // namespace plumloft
