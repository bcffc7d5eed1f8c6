#include "PlumLoftMacCore/block_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

std::vector<OpenSlot> slots(const char* pattern) {
    std::vector<OpenSlot> out;
    for (const char* c = pattern; *c; ++c) {
        out.push_back(*c == 'a' ? OpenSlot::available : OpenSlot::used);
    }
    return out;
}

using Text = std::optional<QString>;

TEST(BlockStatsTest, OpensPart) {
    struct Case {
        qint64 used;
        qint64 goal;
        bool onlyWhenExhausted;
        bool hidesOpens;
        const char* slots;
        Text text;
        Text spoken;
    };
    const qint64 min = std::numeric_limits<qint64>::min();
    const Case cases[] = {
        {3, 5, false, false, "aauuu", "2 left", "2 of 5 opens left"},
        {5, 5, false, false, "uuuuu", "0 left", "0 of 5 opens left"},
        {5, 5, true, false, "uuuuu", "No opens left", "No opens left"},
        {7, 5, false, false, "", "Opens: 7 (+2)", "Opens: 7 (+2)"},
        {7, 5, true, false, "", "No opens left", "No opens left"},
        {2, 5, true, false, "", std::nullopt, std::nullopt},
        {4, 0, false, false, "", "Opens: 4", "Opens: 4"},
        {4, 0, true, false, "", std::nullopt, std::nullopt},
        {4, 999, false, false, "", "Opens: 4", "Opens: 4"},
        {4, 999, true, false, "", std::nullopt, std::nullopt},
        {4, 150, false, false, "", "146 left", "146 of 150 opens left"},
        {0, 40, false, false, "aaaaaaaaaa", "40 left", "40 of 40 opens left"},
        {3, 5, false, true, "", std::nullopt, std::nullopt},
        {-1, 5, false, false, "aaaaa", "6 left", "6 of 5 opens left"},
        {min, 5, false, false, "aaaaa", "9223372036854775807 left", "9223372036854775807 of 5 opens left"},
    };
    for (const Case& c : cases) {
        const BlockStats stats = BlockStats::make(c.used, c.goal, 0, c.onlyWhenExhausted, c.hidesOpens, false);
        EXPECT_EQ(stats, (BlockStats{slots(c.slots), c.text, c.spoken, std::nullopt})) << c.used << "/" << c.goal;
    }
}

TEST(BlockStatsTest, StreakPart) {
    EXPECT_EQ(BlockStats::make(0, 0, 0, false, true, false).streakText(), std::nullopt);
    EXPECT_TRUE(BlockStats::make(0, 0, 0, false, true, false).isEmpty());
    EXPECT_EQ(BlockStats::make(0, 0, 5, false, true, true).streakDays, std::nullopt);
    EXPECT_EQ(BlockStats::make(0, 0, 1, false, true, false).streakText(), QString("1 day"));
    const BlockStats twelve = BlockStats::make(0, 0, 12, false, true, false);
    EXPECT_EQ(twelve.streakText(), QString("12 days"));
    EXPECT_FALSE(twelve.isEmpty());
}

}  // namespace
}  // namespace plumloft
