#include "PlumLoft/kivo-settings-ui/kivo_interval_bar.h"

#include <gtest/gtest.h>

#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using Fill = KivoIntervalBarSegment::Fill;

const std::array<QString, 7> kSymbols = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// A segment in minutes, to keep the tables readable.
struct Piece {
    int start;
    int length;
    Fill fill;
};

std::vector<KivoIntervalBarSegment> pieces(std::initializer_list<Piece> list) {
    std::vector<KivoIntervalBarSegment> out;
    for (const Piece& p : list) {
        out.push_back({p.start / 1440.0, p.length / 1440.0, p.fill});
    }
    return out;
}

std::vector<QString> labels(const std::vector<KivoIntervalBarRow>& rows) {
    std::vector<QString> out;
    for (const auto& row : rows) {
        out.push_back(row.label);
    }
    return out;
}

const DayFlags kWeekdays(62);

TEST(KivoIntervalBarTest, RowsAndSegments) {
    struct Case {
        const char* name;
        std::vector<ScheduleInterval> blocks;
        std::vector<ScheduleInterval> breaks;
        std::vector<QString> labels;
        // The segments of the first listed row.
        std::vector<KivoIntervalBarSegment> first;
    };
    const Case cases[] = {
        {"nothing at all", {}, {}, {"Daily"}, {}},
        {"every night", {testWindow(1320, 480)}, {}, {"Daily"}, pieces({{0, 480, Fill::block}, {1320, 120, Fill::block}})},
        {"office hours on weekdays",
         {testWindow(540, 1020, kWeekdays)},
         {},
         {"Mon", "Tue", "Wed", "Thu", "Fri"},
         pieces({{540, 480, Fill::block}})},
        {"rounded to quarter hours", {testWindow(547, 1028)}, {}, {"Daily"}, pieces({{540, 495, Fill::block}})},
        {"shorter than the rounding fills the day", {testWindow(540, 545)}, {}, {"Daily"}, pieces({{0, 1440, Fill::block}})},
        {"empty draws nothing", {testWindow(540, 540)}, {}, {"Daily"}, {}},
        {"ending at 23:55 reaches the end", {testWindow(1200, 1435)}, {}, {"Daily"}, pieces({{1200, 240, Fill::block}})},
        {"past midnight stays on its own row",
         {testWindow(1320, 120, DayFlags::friday)},
         {},
         {"Fri"},
         pieces({{0, 120, Fill::block}, {1320, 120, Fill::block}})},
        {"only breaks", {}, {testWindow(720, 780)}, {"Daily"}, pieces({{720, 60, Fill::breakGap}})},
        {"minutes past the day stay on the track", {testWindow(1300, 2000)}, {}, {"Daily"}, pieces({{1305, 135, Fill::block}})},
    };
    for (const Case& c : cases) {
        const auto rows = intervalBarRows(c.blocks, c.breaks, kSymbols);
        EXPECT_EQ(labels(rows), c.labels) << c.name;
        ASSERT_FALSE(rows.empty()) << c.name;
        EXPECT_EQ(rows.front().segments, c.first) << c.name;
    }
}

TEST(KivoIntervalBarTest, BreaksCutBlocksAndEarlierWindowsKeepTheirMinutes) {
    const auto rows = intervalBarRows({testWindow(540, 1020, kWeekdays)}, {testWindow(720, 780)}, kSymbols);
    ASSERT_EQ(labels(rows), (std::vector<QString>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    EXPECT_EQ(rows[0].segments, pieces({{720, 60, Fill::breakGap}}));
    EXPECT_EQ(rows[1].segments, pieces({{540, 180, Fill::block}, {720, 60, Fill::breakGap}, {780, 240, Fill::block}}));
    EXPECT_EQ(rows[6].segments, rows[0].segments);

    // Overlapping block windows join into one run of one colour.
    const auto joined = intervalBarRows({testWindow(540, 720), testWindow(600, 900)}, {}, kSymbols);
    EXPECT_EQ(joined.front().segments, pieces({{540, 360, Fill::block}}));
}

TEST(KivoIntervalBarTest, HourLabels) {
    const std::pair<int, const char*> cases[] = {{0, "12 AM"}, {6, "6 AM"}, {12, "12 PM"}, {18, "6 PM"}, {24, "12 AM"}, {3, ""}};
    for (const auto& [hour, text] : cases) {
        EXPECT_EQ(intervalBarHourLabel(hour), QString::fromLatin1(text)) << hour;
    }
}

}  // namespace
}  // namespace plumloft
