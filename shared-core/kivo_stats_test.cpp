#include "shared-core/kivo_stats.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(KivoStatsTest, MedianAndRobustMean) {
    EXPECT_EQ(KivoStats::median({5}), 5);
    EXPECT_EQ(KivoStats::median({3, 1}), 2);
    EXPECT_EQ(KivoStats::median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(KivoStats::median({}), std::nullopt);

    EXPECT_EQ(KivoStats::robustMean({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(KivoStats::robustMean({1, 2, 3, 4, 100}), 3);
    EXPECT_EQ(KivoStats::robustMean({100, 1, 2, 3, 4, 5}), 3);  // the lower middle triple
    EXPECT_EQ(KivoStats::robustMean({1, 2, 3, 4, 5, 6, 100}), 4);
    EXPECT_EQ(KivoStats::robustMean({}), std::nullopt);

    const std::vector<double> unsorted = {3, 1, 2};
    KivoStats::median(unsorted);
    EXPECT_EQ(unsorted, (std::vector<double>{3, 1, 2}));
}

}  // namespace
}  // namespace plumloft
