#include "shared-core/live_activity_cancel_gate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

using LiveActivityCancelGate::Decision;

TEST(LiveActivityCancelGateTest, DefersShortlyAfterACancel) {
    struct Case {
        const char* name;
        LiveActivityCancelGate::Input input;
        Decision expected;
    };
    const double now = 1000;
    const Case cases[] = {
        {"unlock in 3 s", {now, now - 9.9, now + 3}, Decision::deferThenRecheck(2.5)},
        {"unlock in 20 s", {now, now - 9.9, now + 20}, Decision::deferThenRecheck(5.0)},
        {"unlock in 0.4 s", {now, now - 9.9, now + 0.4}, Decision::postImmediately()},
        {"unlock started", {now, now - 9.9, now - 2}, Decision::postImmediately()},
        {"cancel exactly 10 s ago", {now, now - 10, now + 3}, Decision::postImmediately()},
        {"cancel in the future", {now, now + 4, now + 3}, Decision::deferThenRecheck(2.5)},
        {"not a number", {now, std::nan(""), now + 3}, Decision::postImmediately()},
        {"unlock not a number", {now, now - 1, std::nan("")}, Decision::postImmediately()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LiveActivityCancelGate::decide(c.input), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace plumloft
