#include "shared-core/time_provider.h"

#include <gtest/gtest.h>

#include "platform/foundation/clock.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(TimeProviderTest, ReadsTheProcessClock) {
    TestClock clock(Date::fromSecondsSince1970(42));
    Clock::setCurrentForTesting(&clock);
    EXPECT_EQ(SystemTimeProvider().now(), Date::fromSecondsSince1970(42));
    clock.advance(8);
    EXPECT_EQ(SystemTimeProvider().now(), Date::fromSecondsSince1970(50));
    Clock::setCurrentForTesting(nullptr);
}

}  // namespace
}  // namespace plumloft
