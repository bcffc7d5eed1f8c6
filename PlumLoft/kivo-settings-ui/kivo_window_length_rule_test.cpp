#include "PlumLoft/kivo-settings-ui/kivo_window_length_rule.h"

#include <gtest/gtest.h>

#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

TEST(KivoWindowLengthRuleTest, TheMovedEndKeepsFifteenMinutes) {
    struct Case {
        const char* name;
        int start;
        int end;
        KivoWindowEdge changed;
        int startAfter;
        int endAfter;
    };
    const Case cases[] = {
        {"start moved close to the end", 590, 600, KivoWindowEdge::start, 585, 600},
        {"end moved onto the start", 540, 540, KivoWindowEdge::end, 540, 555},
        {"exactly fifteen minutes", 540, 555, KivoWindowEdge::end, 540, 555},
        {"exactly fifteen minutes, start moved", 540, 555, KivoWindowEdge::start, 540, 555},
        {"end just before the start", 480, 470, KivoWindowEdge::end, 480, 495},
        {"end fifteen minutes before the start is overnight", 480, 465, KivoWindowEdge::end, 480, 465},
        {"end wraps past midnight", 1430, 1435, KivoWindowEdge::end, 1430, 5},
        {"start wraps back before midnight", 5, 10, KivoWindowEdge::start, 1435, 10},
        {"short overnight windows stay", 1435, 5, KivoWindowEdge::end, 1435, 5},
        {"an all-day end stays until edited", 0, 1440, KivoWindowEdge::start, 0, 1440},
    };
    for (const Case& c : cases) {
        const auto once = keepingMinimumLength(testing::testWindow(c.start, c.end), c.changed);
        EXPECT_EQ(std::pair(int(once.startMinute), int(once.endMinute)), std::pair(c.startAfter, c.endAfter)) << c.name;
        EXPECT_EQ(keepingMinimumLength(once, c.changed), once) << c.name << ": a second pass changes nothing";
    }
}

}  // namespace
}  // namespace plumloft
