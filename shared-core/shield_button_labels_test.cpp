#include "shared-core/shield_button_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

namespace SBL = ShieldButtonLabels;
using Kind = SBL::ButtonLabel::Kind;
using SBL::ButtonLabel;

SBL::Labels closing(ButtonLabel primary) {
    return {primary, ButtonLabel::of(Kind::close)};
}

TEST(ShieldButtonLabelsTest, Rows) {
    struct Case {
        const char* name;
        SBL::Input input;
        SBL::Labels expected;
    };
    const auto input = [](const std::function<void(SBL::Input&)>& fill) {
        SBL::Input in;
        in.opensGoal = 5;
        in.unlockTime = 600;
        in.pauseTime = 10;
        fill(in);
        return in;
    };
    const Case cases[] = {
        {"instant open beats blocked", input([](auto& i) { i.kivoInstantOpen = i.isBlocked = true; }),
         closing(ButtonLabel::of(Kind::open))},
        {"time limited", input([](auto& i) { i.isTimeLimited = true; }), closing(ButtonLabel::of(Kind::blocked))},
        {"pending unlock without pause beats cooldown", input([](auto& i) {
             i.isUnlockPending = i.isInCooldown = true;
             i.cooldownTime = 30;
             i.pauseTime = 0;
         }),
         closing(ButtonLabel::of(Kind::open))},
        {"pending unlock with pause", input([](auto& i) {
             i.isUnlockPending = true;
             i.pauseTime = 7.9;
         }),
         closing(ButtonLabel::of(Kind::openInSeconds, 7))},
        {"cooldown 59", input([](auto& i) {
             i.isInCooldown = true;
             i.cooldownTime = 59;
         }),
         closing(ButtonLabel::of(Kind::lockedSeconds, 59))},
        {"cooldown 60", input([](auto& i) {
             i.isInCooldown = true;
             i.cooldownTime = 60;
         }),
         closing(ButtonLabel::of(Kind::lockedOneMinute))},
        {"cooldown 119", input([](auto& i) {
             i.isInCooldown = true;
             i.cooldownTime = 119;
         }),
         closing(ButtonLabel::of(Kind::lockedOneMinute))},
        {"cooldown 120", input([](auto& i) {
             i.isInCooldown = true;
             i.cooldownTime = 120;
         }),
         closing(ButtonLabel::of(Kind::lockedMinutes, 2))},
        {"cooldown not running", input([](auto& i) {
             i.cooldownTime = 30;
             i.pauseTime = 0;
         }),
         closing(ButtonLabel::of(Kind::open))},
        {"half an open left, long unlock", input([](auto& i) {
             i.opensGoal = 3;
             i.todaysOpens = 2.5;
             i.unlockTime = 90;
         }),
         closing(ButtonLabel::of(Kind::quickOpenMinutes, 1))},
        {"half an open left, short unlock", input([](auto& i) {
             i.opensGoal = 3;
             i.todaysOpens = 2.5;
             i.unlockTime = 45;
         }),
         closing(ButtonLabel::of(Kind::quickOpenSeconds, 45))},
        {"quick unlock",
         input([](auto& i) {
             i.quickUnlockTime = 300;
             i.unlockTime = 900;
         }),
         {ButtonLabel::of(Kind::openForMinutes, 15), ButtonLabel::of(Kind::openForMinutes, 5)}},
        {"no pause", input([](auto& i) { i.pauseTime = 0; }), closing(ButtonLabel::of(Kind::open))},
        {"pause", input([](auto&) {}), closing(ButtonLabel::of(Kind::openInSeconds, 10))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SBL::labels(c.input), c.expected) << c.name;
    }
}

TEST(ShieldButtonLabelsTest, DurationsOutsideTheRangeStayDefined) {
    SBL::Input in;
    in.pauseTime = INFINITY;
    EXPECT_EQ(SBL::labels(in).primary, ButtonLabel::of(Kind::openInSeconds, std::numeric_limits<qint64>::max()));
    in.pauseTime = std::nan("");
    EXPECT_EQ(SBL::labels(in).primary, ButtonLabel::of(Kind::openInSeconds, 0));
    in.quickUnlockTime = 60;
    in.unlockTime = -1e300;
    EXPECT_EQ(SBL::labels(in).primary, ButtonLabel::of(Kind::openForMinutes, std::numeric_limits<qint64>::min()));
    EXPECT_EQ(SBL::wholeSeconds(-2.7), -2);
}

}  // namespace
}  // namespace plumloft
