#pragma once

#include "platform/foundation/date.h"

namespace plumloft {

// How phone-side routines learn the current time, so that a test can fix it.
class TimeProvider {
public:
    virtual ~TimeProvider() = default;
    virtual Date now() const = 0;
};

// The process clock (Clock::current()), read afresh at every access.
class SystemTimeProvider final : public TimeProvider {
public:
    Date now() const override;
};

}  // namespace plumloft
