#include "shared-core/pause_decision.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

const Date kNow = Date::fromSecondsSince1970(1'000'000);
const double t = 1'000'000;

TEST(PauseDecisionTest, DecidesInOrder) {
    struct Case {
        const char* name;
        PauseDecisionInput input;
        PauseDecision expected;
    };
    const auto continues = PauseDecision::continueInApp(kNow);
    const auto silent = PauseDecision::pauseSilently();
    const Case cases[] = {
        {"quick disable 3599 s ago", {kNow, t - 3599, std::nullopt, std::nullopt, false, true}, silent},
        {"quick disable 3600 s ago", {kNow, t - 3600, std::nullopt, std::nullopt, false, true}, continues},
        {"quick disable in the future", {kNow, t + 50, std::nullopt, std::nullopt, false, true}, silent},
        {"quick disable start of 0 ignored", {kNow, 0.0, std::nullopt, std::nullopt, false, true}, continues},
        {"paused 10 s ago", {kNow, std::nullopt, t - 10, 60.0, false, true}, silent},
        {"paused 10.5 s ago", {kNow, std::nullopt, t - 10.5, 60.0, false, true}, PauseDecision::pauseWithNotification(49.5)},
        {"app switching off, schedule allows", {kNow, std::nullopt, t - 30, 60.0, true, true}, continues},
        {"app switching off, schedule refuses", {kNow, std::nullopt, t - 30, 60.0, true, false}, silent},
        {"buffer run out exactly, schedule refuses", {kNow, std::nullopt, t - 60, 60.0, false, false}, silent},
        {"buffer run out, schedule allows", {kNow, std::nullopt, t - 61, 60.0, false, true}, continues},
        {"no last pause, schedule refuses", {kNow, std::nullopt, std::nullopt, 60.0, false, false}, continues},
        {"last pause in the future", {kNow, std::nullopt, t + 5, 60.0, false, true}, silent},
        {"buffer not a number", {kNow, std::nullopt, t - 30, std::nan(""), false, true}, continues},
        {"quick disable not a number", {kNow, std::nan(""), std::nullopt, std::nullopt, false, true}, continues},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PauseDecision::decide(c.input), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace plumloft
