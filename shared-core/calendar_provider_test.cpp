#include "shared-core/calendar_provider.h"

#include <gtest/gtest.h>

#include "platform/foundation/testing/temporary_home.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(CalendarProviderTest, FixedCalendarKeepsItsZoneAndTheSystemOneFollowsChanges) {
    testing::TemporaryHome home;
    Calendar::setCurrentTimeZoneForTesting("America/New_York");
    const FixedCalendarProvider fixed(CalendarIdentifier::gregorian, QTimeZone("Asia/Tokyo"));
    const Date instant = Date::fromSecondsSince1970(1'700'000'000);  // 2023-11-14 22:13 UTC
    EXPECT_EQ(fixed.calendar().dayKey(instant), "2023-11-15");
    EXPECT_EQ(fixed.timeZone().id(), QByteArray("Asia/Tokyo"));

    const SystemCalendarProvider system;
    EXPECT_EQ(system.calendar().dayKey(instant), "2023-11-14");
    Calendar::setCurrentTimeZoneForTesting("Pacific/Kiritimati");
    EXPECT_EQ(system.timeZone().id(), QByteArray("Pacific/Kiritimati"));
    EXPECT_EQ(system.calendar().dayKey(instant), "2023-11-15");
    Calendar::setCurrentTimeZoneForTesting("");
}

}  // namespace
}  // namespace plumloft
