#include "platform/cloud/testing/cloud_test_support.h"

#include <chrono>
#include <thread>

namespace plumloft::testing {

bool pumpUntil(ManualRunLoop& loop, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        loop.runUntilIdle();
        if (done()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace plumloft::testing
