#include "shared-core/opens_gauge.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

std::vector<OpenSlot> slots(const char* pattern) {
    std::vector<OpenSlot> out;
    for (const char* c = pattern; *c; ++c) {
        out.push_back(*c == 'a' ? OpenSlot::available : *c == 'h' ? OpenSlot::half : OpenSlot::used);
    }
    return out;
}

TEST(OpensGaugeTest, DrawsTheGoalAsSlots) {
    struct Case {
        qint64 goal;
        double used;
        double roundedUsed;
        double over;
        const char* slots;
    };
    const Case cases[] = {
        {5, 2.5, 2.5, 0, "aahuu"},
        {5, 5, 5, 0, "uuuuu"},
        {5, 5.2, 5, 0, "uuuuu"},
        {5, 6, 6, 1, ""},
        {0, 3.3, 3.5, 0, ""},
        {101, -2, 0, 0, ""},
        {4, -3, 0, 0, "aaaa"},
        {5, 1.2, 1, 0, "aaaau"},
        {5, 1.25, 1.5, 0, "aaahu"},
        {5, 0.24, 0, 0, "aaaaa"},
        {5, INFINITY, INFINITY, INFINITY, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OpensGauge::make(c.goal, c.used), (OpensGauge{c.goal, c.roundedUsed, c.over, slots(c.slots)}))
            << c.goal << " " << c.used;
    }
    const OpensGauge notANumber = OpensGauge::make(5, std::nan(""));
    EXPECT_TRUE(std::isnan(notANumber.used));
    EXPECT_TRUE(notANumber.slots.empty());
    EXPECT_EQ(notANumber.over, 0);
}

TEST(OpensGaugeTest, VisibleSlotsAndSymbols) {
    const OpensGauge forty = OpensGauge::make(40, 0);
    EXPECT_EQ(forty.slots.size(), 40u);
    EXPECT_EQ(OpensGauge::visibleSlots(forty.slots), slots("aaaaaaaaaa"));
    EXPECT_EQ(OpensGauge::visibleSlots(slots("ahu")), slots("ahu"));
    EXPECT_EQ(OpensGauge::symbols(slots("ahu")), (std::vector<QString>{"\u25CF", "\u25D0", "\u25CB"}));
    EXPECT_EQ(openSlotFromRawValue("half"), OpenSlot::half);
    EXPECT_EQ(openSlotFromRawValue("Half"), std::nullopt);
}

}  // namespace
}  // namespace plumloft
