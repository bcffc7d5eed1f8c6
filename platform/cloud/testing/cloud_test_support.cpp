#include "platform/cloud/testing/cloud_test_support.h"

#include "platform/foundation/testing/wait_for.h"

namespace plumloft::testing {

bool pumpUntil(ManualRunLoop& loop, const std::function<bool()>& done, double seconds) {
    return waitFor(
        [&] {
            loop.runUntilIdle();
            return done();
        },
        static_cast<int>(seconds * 1000), 1);
}

}  // namespace plumloft::testing
