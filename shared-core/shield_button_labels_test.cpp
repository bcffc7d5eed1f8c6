#include "shared-core/shield_button_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

namespace SBL = ShieldButtonLabels;
using LabelKind = SBL::ButtonLabel::Kind;
using SBL::ButtonLabel;

SBL::Labels closing(ButtonLabel primary) {
    return {primary, ButtonLabel::of(LabelKind::close)};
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
         closing(ButtonLabel::of(LabelKind::open))},
        {"time limited", input([](auto& i) { i.isTimeLimited = true; }), closing(ButtonLabel::of(LabelKind::blocked))},
        {"pending unlock without pause beats cooldown", input([](auto& i) {
             i.isUnlockPending = i.isInCooldown = true;
             i.cooldownTime = 30;
             i.pauseTime = 0;
         }),
         closing(ButtonLabel::of(LabelKind::open))},
        {"pending unlock with pause", input([](auto& i) {
             i.isUnlockPending = true;
             i.pauseTime = 7.9;
         }),
         closing(ButtonLabel::of(LabelKind::openInSeconds, 7))},
        {"cooldown 59", input([](auto& i) {
             i.isInCooldown = true;
             i.cooldownTime = 59;
         }),
         closing(ButtonLabel::of(LabelKind::lockedSeconds, 59))},
        {"cooldown 60", input([](auto& i) {
             i.isInCooldown = true;
             i.cooldownTime = 60;
         }),
         closing(ButtonLabel::of(LabelKind::lockedOneMinute))},
        {"cooldown 119", input([](auto& i) {
             i.isInCooldown = true;
             i.cooldownTime = 119;
         }),
         closing(ButtonLabel::of(LabelKind::lockedOneMinute))},
        {"cooldown 120", input([](auto& i) {
             i.isInCooldown = true;
             i.cooldownTime = 120;
         }),
         closing(ButtonLabel::of(LabelKind::lockedMinutes, 2))},
        {"cooldown not running", input([](auto& i) {
             i.cooldownTime = 30;
             i.pauseTime = 0;
         }),
         closing(ButtonLabel::of(LabelKind::open))},
        {"half an open left, long unlock", input([](auto& i) {
             i.opensGoal = 3;
             i.todaysOpens = 2.5;
             i.unlockTime = 90;
         }),
         closing(ButtonLabel::of(LabelKind::quickOpenMinutes, 1))},
        {"half an open left, short unlock", input([](auto& i) {
             i.opensGoal = 3;
             i.todaysOpens = 2.5;
             i.unlockTime = 45;
         }),
         closing(ButtonLabel::of(LabelKind::quickOpenSeconds, 45))},
        {"quick unlock",
         input([](auto& i) {
             i.quickUnlockTime = 300;
             i.unlockTime = 900;
         }),
         {ButtonLabel::of(LabelKind::openForMinutes, 15), ButtonLabel::of(LabelKind::openForMinutes, 5)}},
        {"no pause", input([](auto& i) { i.pauseTime = 0; }), closing(ButtonLabel::of(LabelKind::open))},
        {"pause", input([](auto&) {}), closing(ButtonLabel::of(LabelKind::openInSeconds, 10))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SBL::labels(c.input), c.expected) << c.name;
    }
}

TEST(ShieldButtonLabelsTest, DurationsOutsideTheRangeStayDefined) {
    SBL::Input in;
    in.pauseTime = INFINITY;
    EXPECT_EQ(SBL::labels(in).primary, ButtonLabel::of(LabelKind::openInSeconds, std::numeric_limits<qint64>::max()));
    in.pauseTime = std::nan("");
    EXPECT_EQ(SBL::labels(in).primary, ButtonLabel::of(LabelKind::openInSeconds, 0));
    in.quickUnlockTime = 60;
    in.unlockTime = -1e300;
    EXPECT_EQ(SBL::labels(in).primary, ButtonLabel::of(LabelKind::openForMinutes, std::numeric_limits<qint64>::min()));
    EXPECT_EQ(SBL::wholeSeconds(-2.7), -2);
}

}  // namespace
}  // namespace plumloft
