#include "shared-core/earn_bank_display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(EarnBankDisplayTest, SpendableUnlocks) {
    const EarnBankDisplay half = EarnBankDisplay::make(2.7, 0, false, true, 0.25);
    EXPECT_DOUBLE_EQ(half.spendable, 2.7);
    EXPECT_EQ(half.increment, 0.5);
    EXPECT_EQ(half.availableUnlocks, 2.5);
    EXPECT_NEAR(half.partialFraction, 0.4, 1e-9);
    EXPECT_TRUE(half.canEarnPartial);

    EXPECT_EQ(EarnBankDisplay::make(3, -1, true, false, 1).spendable, 0);
    EXPECT_EQ(EarnBankDisplay::make(3, 2, true, false, 1), (EarnBankDisplay{2, 1, 2, 0, false}));
    EXPECT_EQ(EarnBankDisplay::make(-4, 2, false, false, 0.5), (EarnBankDisplay{0, 1, 0, 0, true}));
    EXPECT_FALSE(EarnBankDisplay::make(1, 0, false, false, std::nan("")).canEarnPartial);
}

}  // namespace
}  // namespace plumloft
