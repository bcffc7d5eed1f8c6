#include "platform/notifications/calendar_trigger_scheduler.h"

#include <gtest/gtest.h>

#include "platform/foundation/calendar.h"
#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

// Set before the loop that starts at a Berlin time is made.
struct BerlinTime {
    BerlinTime() { Calendar::setCurrentTimeZoneForTesting("Europe/Berlin"); }
    ~BerlinTime() { Calendar::setCurrentTimeZoneForTesting({}); }
};

class CalendarTriggerSchedulerTest : public ::testing::Test {
protected:
    BerlinTime zone_;

    static Date berlin(int year, int month, int day, int hour, int minute, int second = 0) {
        return *Calendar::current().date(year, month, day, hour, minute, second);
    }
    static UserNotificationRequest at(const QString& identifier, CalendarTrigger trigger, const QString& body = {}) {
        return {identifier, body.isEmpty() ? identifier : body, true, trigger};
    }

    ManualRunLoop loop_{berlin(2024, 3, 30, 19, 30)};
    std::vector<std::pair<QString, Date>> delivered_;
    CalendarTriggerScheduler scheduler_{
        [this](const UserNotificationRequest& request) { delivered_.emplace_back(request.body, loop_.now()); }};
};

TEST_F(CalendarTriggerSchedulerTest, DeliversAtTheStartOfTheTriggerMinute) {
    ASSERT_TRUE(scheduler_.schedule(at("risk", {2024, 3, 30, 20, 45})));
    loop_.advance(74 * 60 + 59);
    EXPECT_TRUE(delivered_.empty());
    loop_.advance(1);
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].second, berlin(2024, 3, 30, 20, 45));
    EXPECT_TRUE(scheduler_.pending().empty());
}

TEST_F(CalendarTriggerSchedulerTest, ReplacingAndRemovingByIdentifier) {
    ASSERT_TRUE(scheduler_.schedule(at("risk", {2024, 3, 30, 20, 45}, "first")));
    ASSERT_TRUE(scheduler_.schedule(at("report", {2024, 3, 31, 8, 0})));
    ASSERT_TRUE(scheduler_.schedule(at("risk", {2024, 3, 30, 21, 0}, "second")));
    ASSERT_EQ(scheduler_.pending().size(), 2u);

    loop_.advance(2 * 3600);
    ASSERT_EQ(delivered_.size(), 1u) << "the replaced request never fires";
    EXPECT_EQ(delivered_[0].first, "second");

    scheduler_.remove({"report", "unknown"});
    loop_.advance(24 * 3600);
    EXPECT_EQ(delivered_.size(), 1u);
}

TEST_F(CalendarTriggerSchedulerTest, PastMinutesAndMissingTimesAreRefused) {
    // The current minute still matches; the one before it is over.
    EXPECT_TRUE(scheduler_.schedule(at("now", {2024, 3, 30, 19, 30})));
    EXPECT_FALSE(scheduler_.schedule(at("gone", {2024, 3, 30, 19, 29})));
    EXPECT_FALSE(scheduler_.schedule(at("no date", {2024, 2, 30, 8, 0})));
    EXPECT_FALSE(scheduler_.schedule({QStringLiteral("immediate"), QStringLiteral("x"), true, std::nullopt}));
    loop_.runUntilIdle();
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].first, "now");
}

TEST_F(CalendarTriggerSchedulerTest, SkippedLocalTimeFiresAtTheNextExistingTime) {
    // Clocks in Berlin go from 02:00 to 03:00 on 31 March 2024.
    ASSERT_TRUE(scheduler_.schedule(at("skipped", {2024, 3, 31, 2, 30})));
    loop_.advance(12 * 3600);
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].second, berlin(2024, 3, 31, 3, 0));
}

TEST_F(CalendarTriggerSchedulerTest, AWallClockJumpIsNoticedWithinAMinute) {
    ASSERT_TRUE(scheduler_.schedule(at("report", {2024, 3, 31, 8, 0})));
    // The machine sleeps: the wall clock moves past the trigger while no timer runs.
    loop_.clock().now();
    static_cast<TestClock&>(loop_.clock()).set(berlin(2024, 3, 31, 9, 0));
    EXPECT_TRUE(delivered_.empty());
    loop_.advance(60);
    ASSERT_EQ(delivered_.size(), 1u);
    EXPECT_EQ(delivered_[0].first, "report");
}

}  // namespace
}  // namespace plumloft
