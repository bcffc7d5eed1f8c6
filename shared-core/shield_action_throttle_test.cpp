#include "shared-core/shield_action_throttle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

namespace SAT = ShieldActionThrottle;

TEST(ShieldActionThrottleTest, IgnoresRepeatsWithinTheWindow) {
    const SAT::Signature open{"token-a", "open"};
    const SAT::State handled{open, 100};
    struct Case {
        const char* name;
        SAT::Signature signature;
        SAT::State state;
        double now;
        SAT::Verdict verdict;
    };
    const Case cases[] = {
        {"1.999 s later", open, handled, 101.999, SAT::Verdict::ignore},
        {"exactly 2 s later", open, handled, 102, SAT::Verdict::handle},
        {"clock set back", open, handled, 99, SAT::Verdict::handle},
        {"different action", {"token-a", "close"}, handled, 100.5, SAT::Verdict::handle},
        {"different item", {"token-b", "open"}, handled, 100.5, SAT::Verdict::handle},
        {"nothing before", open, SAT::State{}, 0.5, SAT::Verdict::handle},
        {"time not a number", open, handled, std::nan(""), SAT::Verdict::handle},
    };
    for (const Case& c : cases) {
        const auto evaluation = SAT::evaluate(c.signature, c.state, c.now);
        EXPECT_EQ(evaluation.verdict, c.verdict) << c.name;
        if (c.verdict == SAT::Verdict::ignore) {
            EXPECT_EQ(evaluation.state, c.state) << c.name;
        } else {
            EXPECT_EQ(evaluation.state.lastSignature, c.signature) << c.name;
        }
    }
    // Identical taps every second are handled every other second.
    SAT::State state;
    std::vector<double> handledAt;
    for (double t = 0; t <= 4; t += 1) {
        const auto evaluation = SAT::evaluate(open, state, t);
        if (evaluation.verdict == SAT::Verdict::handle) {
            handledAt.push_back(t);
        }
        state = evaluation.state;
    }
    EXPECT_EQ(handledAt, (std::vector<double>{0, 2, 4}));
}

TEST(ShieldActionThrottleTest, StoredForm) {
    const SAT::State withPipe{SAT::Signature{"a|b|c", "open"}, 12.5};
    EXPECT_EQ(SAT::encodeState(withPipe), "12.5|open|a|b|c");
    EXPECT_EQ(SAT::decodeState(SAT::encodeState(withPipe)), withPipe);
    for (const char* damaged : {" 12.5|open|t", "12.5|open", "12.5||t", "12.5|open|", "x|open|t", ""}) {
        EXPECT_EQ(SAT::decodeState(QString(damaged)), SAT::State{}) << damaged;
    }
    EXPECT_EQ(SAT::decodeState(std::nullopt), SAT::State{});
}

}  // namespace
}  // namespace plumloft
