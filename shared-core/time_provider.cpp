#include "shared-core/time_provider.h"

#include "platform/foundation/clock.h"

namespace plumloft {

Date SystemTimeProvider::now() const {
    return Clock::current().now();
}

}  // namespace plumloft
