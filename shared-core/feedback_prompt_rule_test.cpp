#include "shared-core/feedback_prompt_rule.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(FeedbackPromptRuleTest, OnceAndOnlyAfterTwoDays) {
    const Date launch = Date::fromSecondsSince1970(1'000'000);
    struct Case {
        const char* name;
        std::optional<Date> firstLaunch;
        bool alreadyShown;
        Date now;
        bool expected;
    };
    const Case cases[] = {
        {"exactly 48 hours", launch, false, launch + 172800, false},
        {"one second more", launch, false, launch + 172801, true},
        {"clock set back", launch, false, launch - 10, false},
        {"already shown a year later", launch, true, launch + 365 * 86400.0, false},
        {"no first launch", std::nullopt, false, launch + 1e9, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FeedbackPromptRule::shouldShow(c.firstLaunch, c.alreadyShown, c.now), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace plumloft
