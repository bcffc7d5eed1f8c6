#include "PlumLoft/model/time_window_editing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_set>

#include "PlumLoft/model/window_coverage.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

std::vector<QString> ids(const std::vector<ScheduleInterval>& intervals) {
    std::vector<QString> result;
    for (const auto& interval : intervals) {
        result.push_back(interval.id);
    }
    return result;
}

TEST(TimeWindowEditingTest, QueriesReadEveryBucketOfAKind) {
    const std::vector<ScheduleBucket> buckets = {
        {ScheduleKind::limited, {testWindow(480, 600, DayFlags::everyDay, "A")}},
        {ScheduleKind::breakTime, {testWindow(720, 780, DayFlags::everyDay, "B")}},
        {ScheduleKind::limited, {testWindow(0, 1439, DayFlags::everyDay, "C"), testWindow(60, 90, DayFlags::monday, "D")}},
    };
    EXPECT_EQ(ids(timeWindowIntervals(ScheduleKind::limited, buckets)), texts({"A", "C", "D"}));
    EXPECT_TRUE(timeWindowIntervals(ScheduleKind::strict, buckets).empty());
    EXPECT_TRUE(timeWindowsAlwaysOn(buckets)) << "an all-day limit in the second limited bucket";
    EXPECT_TRUE(timeWindowsHaveAnyInterval(buckets));
    EXPECT_FALSE(timeWindowsHaveAnyInterval({{ScheduleKind::limited, {}}, {ScheduleKind::strict, {}}}));

    EXPECT_EQ(timeWindowsDuplicateInterval(testWindow(0, 1440, DayFlags::everyDay, "new"), ScheduleKind::limited, buckets)->id,
              QStringLiteral("C"))
        << "all-day spans are the same span";
    EXPECT_EQ(timeWindowsDuplicateInterval(testWindow(0, 1439, DayFlags::everyDay, "C"), ScheduleKind::limited, buckets),
              std::nullopt)
        << "an interval is not its own duplicate";
    EXPECT_EQ(timeWindowsDuplicateInterval(testWindow(480, 600, DayFlags::weekdays, "x"), ScheduleKind::limited, buckets),
              std::nullopt);
    EXPECT_EQ(timeWindowsDuplicateInterval(testWindow(720, 780, DayFlags::everyDay, "x"), ScheduleKind::limited, buckets),
              std::nullopt)
        << "a break is no limit";
}

TEST(TimeWindowEditingTest, OnlyAllDayLimitsMeanNoStrictOrBreak) {
    struct Case {
        const char* what;
        std::vector<ScheduleBucket> buckets;
        bool expected;
    };
    const Case cases[] = {
        {"one all-day limit", {{ScheduleKind::limited, {testWindow(0, 1440)}}}, true},
        {"nothing at all", {}, false},
        {"an empty strict bucket beside it", {{ScheduleKind::strict, {}}, {ScheduleKind::limited, {testWindow(0, 1439)}}}, true},
        {"a strict window",
         {{ScheduleKind::limited, {testWindow(0, 1440)}}, {ScheduleKind::strict, {testWindow(60, 120)}}},
         false},
        {"a weekday limit", {{ScheduleKind::limited, {testWindow(0, 1440, DayFlags::weekdays)}}}, false},
        {"a daytime limit", {{ScheduleKind::limited, {testWindow(0, 1440), testWindow(540, 1020)}}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeWindowsHaveNoStrictOrBreak(c.buckets), c.expected) << c.what;
    }
}

TEST(TimeWindowEditingTest, Texts) {
    EXPECT_EQ(timeWindowsAllDayText(testWindow(0, 1439)), QStringLiteral("All day"));
    EXPECT_EQ(timeWindowDaysText(DayFlags::weekdays), QStringLiteral("M, T, W, Th, F"));
    EXPECT_EQ(timeWindowDaysText(DayFlags::everyDay), QStringLiteral("Every day"));
    EXPECT_EQ(timeWindowDaysText(DayFlags()), QString());
    EXPECT_EQ(timeWindowSummaryText(QStringLiteral("All day"), QStringLiteral("Su, Sa"), ScheduleKind::strict),
              QStringLiteral("Fully blocked All day, Su, Sa."));
    EXPECT_EQ(timeWindowSummaryText(QStringLiteral("t"), QStringLiteral("d"), ScheduleKind::breakTime),
              QStringLiteral("No limits t, d."));
    EXPECT_EQ(timeWindowSummaryText(QStringLiteral("t"), QStringLiteral("d"), ScheduleKind::limited),
              QStringLiteral("Limit active t, d."));
}

TEST(TimeWindowEditingTest, AddReplaceAndRemoveKeepOtherKindsInPlace) {
    const std::vector<ScheduleBucket> start = {
        {ScheduleKind::limited, {testWindow(480, 600, DayFlags::everyDay, "A")}},
        {ScheduleKind::breakTime, {testWindow(720, 780, DayFlags::everyDay, "B")}},
        {ScheduleKind::limited, {testWindow(60, 90, DayFlags::monday, "A")}},
    };
    auto added = timeWindowsAddInterval(testWindow(1320, 420, DayFlags::everyDay, "S"), ScheduleKind::strict, start);
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(added[3].kind, ScheduleKind::strict);
    added = timeWindowsAddInterval(testWindow(0, 30, DayFlags::everyDay, "L"), ScheduleKind::limited, added);
    EXPECT_EQ(ids(added[0].intervals), texts({"A", "L"})) << "into the first bucket of the kind";

    const auto replaced = timeWindowsReplaceInterval(testWindow(500, 560, DayFlags::everyDay, "A"), ScheduleKind::limited, start);
    EXPECT_EQ(replaced[0].intervals[0].startMinute, 500);
    EXPECT_EQ(replaced[2].intervals[0].startMinute, 60) << "only the first interval with the id";
    EXPECT_EQ(timeWindowsReplaceInterval(testWindow(1, 2, DayFlags::everyDay, "B"), ScheduleKind::limited, start), start);

    const auto removed = timeWindowsRemoveInterval(QStringLiteral("A"), ScheduleKind::limited, start);
    ASSERT_EQ(removed.size(), 1u) << "both limited buckets emptied and gone";
    EXPECT_EQ(removed[0].kind, ScheduleKind::breakTime);
    EXPECT_TRUE(timeWindowsRemoveInterval(QStringLiteral("B"), ScheduleKind::breakTime, removed).empty());
    const auto withEmpty = timeWindowsRemoveInterval(QStringLiteral("none"), ScheduleKind::strict,
                                                     {{ScheduleKind::strict, {}}, {ScheduleKind::limited, {}}});
    ASSERT_EQ(withEmpty.size(), 1u) << "an empty bucket of the kind goes too, others stay";
    EXPECT_EQ(withEmpty[0].kind, ScheduleKind::limited);
}

TEST(TimeWindowEditingTest, MigratedIdsNameKindAndPosition) {
    const auto migrated = migrateLegacyScheduleIds({{ScheduleKind::limited, {testWindow(1, 2), testWindow(3, 4)}},
                                                    {ScheduleKind::strict, {testWindow(5, 6)}},
                                                    {ScheduleKind::breakTime, {testWindow(7, 8)}}});
    EXPECT_EQ(ids(migrated[0].intervals), texts({"migrated-limited-0-0", "migrated-limited-0-1"}));
    EXPECT_EQ(migrated[1].intervals[0].id, QStringLiteral("migrated-strict-1-0"));
    EXPECT_EQ(migrated[2].intervals[0].id, QStringLiteral("migrated-breakTime-2-0"));
    EXPECT_EQ(migrated[2].intervals[0].startMinute, 7);
}

// Segments as (start minute, end minute, kind) for readable expectations.
struct BarRun {
    int start;
    int end;
    ScheduleKind kind;
    bool operator==(const BarRun&) const = default;
};

std::vector<BarRun> runs(const std::vector<WindowCoverage::Segment>& segments) {
    std::vector<BarRun> result;
    for (const auto& segment : segments) {
        result.push_back({static_cast<int>(std::lround(segment.startFraction * 1440)),
                          static_cast<int>(std::lround((segment.startFraction + segment.widthFraction) * 1440)), segment.kind});
    }
    return result;
}

void PrintTo(const BarRun& run, std::ostream* os) {
    *os << run.start << "-" << run.end << (run.kind == ScheduleKind::strict ? " strict" : " limited");
}

TEST(WindowCoverageTest, DayBarsOnAQuarterHourGrid) {
    constexpr auto L = ScheduleKind::limited;
    constexpr auto S = ScheduleKind::strict;
    struct Case {
        const char* what;
        std::vector<ScheduleBucket> buckets;
        std::optional<DayFlags> day;
        std::vector<BarRun> expected;
    };
    const Case cases[] = {
        {"ends move to the nearest quarter", {{L, {testWindow(547, 1028)}}}, DayFlags::monday, {{540, 1035, L}}},
        {"overnight on one bar", {{L, {testWindow(1320, 420)}}}, DayFlags::monday, {{0, 420, L}, {1320, 1440, L}}},
        // Monday to Saturday, 23:30 to 06:00: the hours after midnight belong to the next day.
        {"overnight, first day: only the evening",
         {{L, {testWindow(1410, 360, DayFlags(0x7E))}}},
         DayFlags::monday,
         {{1410, 1440, L}}},
        {"overnight, a day in the middle: both parts",
         {{L, {testWindow(1410, 360, DayFlags(0x7E))}}},
         DayFlags::tuesday,
         {{0, 360, L}, {1410, 1440, L}}},
        {"overnight, the day after the last: only the morning",
         {{L, {testWindow(1410, 360, DayFlags(0x7E))}}},
         DayFlags::sunday,
         {{0, 360, L}}},
        {"a break cuts a limit",
         {{L, {testWindow(540, 1020)}}, {ScheduleKind::breakTime, {testWindow(720, 780)}}},
         DayFlags::monday,
         {{540, 720, L}, {780, 1020, L}}},
        {"strict wins over limited",
         {{L, {testWindow(480, 1200)}}, {S, {testWindow(600, 660)}}},
         std::nullopt,
         {{480, 600, L}, {600, 660, S}, {660, 1200, L}}},
        {"no day shows only every-day windows", {{L, {testWindow(540, 1020, DayFlags::weekdays)}}}, std::nullopt, {}},
        {"a day shows windows that include it",
         {{L, {testWindow(540, 1020, DayFlags::weekdays)}}},
         DayFlags::friday,
         {{540, 1020, L}}},
        {"a day the window lacks", {{L, {testWindow(540, 1020, DayFlags::weekdays)}}}, DayFlags::sunday, {}},
        {"later buckets of a kind count", {{L, {}}, {L, {testWindow(60, 120)}}}, std::nullopt, {{60, 120, L}}},
        {"an end past midnight stops there", {{L, {testWindow(1380, 1500)}}}, std::nullopt, {{1380, 1440, L}}},
        {"an empty window", {{L, {testWindow(600, 600)}}}, std::nullopt, {}},
        {"a short window keeps one quarter at its start", {{L, {testWindow(600, 605)}}}, std::nullopt, {{600, 615, L}}},
        {"a short window at the end of the day", {{S, {testWindow(1435, 1439)}}}, std::nullopt, {{1425, 1440, S}}},
        {"a short window across midnight keeps one quarter", {{L, {testWindow(1435, 5)}}}, std::nullopt, {{1425, 1440, L}}},
        {"a short window ending at midnight", {{S, {testWindow(1433, 0)}}}, std::nullopt, {{1425, 1440, S}}},
        {"nearly a whole day over midnight", {{L, {testWindow(605, 600)}}}, std::nullopt, {{0, 1440, L}}},
        // Starts stored past the end of the day.
        {"a start past the day, an end within it", {{L, {testWindow(1450, 600)}}}, std::nullopt, {{0, 600, L}}},
        {"a start past the day, an end at midnight", {{L, {testWindow(1450, 1440)}}}, std::nullopt, {{0, 1440, L}}},
        {"a start past the day, an end on the next midnight", {{L, {testWindow(1450, 0)}}}, std::nullopt, {}},
        {"both ends past the day", {{L, {testWindow(1500, 1600)}}}, std::nullopt, {{0, 1440, L}}},
        {"both ends past the day and equal", {{L, {testWindow(1500, 1500)}}}, std::nullopt, {}},
        {"nothing", {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runs(WindowCoverage::segments(c.buckets, c.day)), c.expected) << c.what;
    }
}

TEST(WindowCoverageTest, SegmentsAreValuesThatHashLikeTheyCompare) {
    const WindowCoverage::Segment a{0.0, 0.5, ScheduleKind::strict};
    const WindowCoverage::Segment b{-0.0, 0.5, ScheduleKind::strict};
    const WindowCoverage::Segment c{0.0, 0.5, ScheduleKind::limited};
    EXPECT_EQ(a, b);
    std::unordered_set<WindowCoverage::Segment> set{a};
    EXPECT_TRUE(set.contains(b));
    EXPECT_FALSE(set.contains(c));
}

}  // namespace
}  // namespace plumloft
