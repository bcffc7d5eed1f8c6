#pragma once

#include "platform/foundation/date.h"

namespace plumloft {

// A span between two instants; every range the schedule operations produce starts before it ends.
struct DateRange {
    Date start;
    Date end;

    TimeInterval duration() const { return end - start; }
    bool operator==(const DateRange&) const = default;
};

}  // namespace plumloft
