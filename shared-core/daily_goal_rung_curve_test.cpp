#include "shared-core/daily_goal_rung_curve.h"

#include <gtest/gtest.h>

#include <limits>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

using DailyGoalRungCurve::HourlyCurve;

HourlyCurve curveWith(std::initializer_list<std::pair<int, qint64>> entries) {
    HourlyCurve curve{};
    for (const auto& [hour, minutes] : entries) {
        curve[static_cast<size_t>(hour)] = minutes;
    }
    return curve;
}

TEST(DailyGoalRungCurveTest, BooksEachRiseToItsHour) {
    struct Case {
        const char* name;
        std::vector<qint64> flat;
        HourlyCurve expected;
    };
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    const Case cases[] = {
        {"falls take nothing away", {30, 600, 10, 700, 50, 800}, curveWith({{10, 30}, {13, 20}})},
        {"out of order", {50, 800, 30, 600}, curveWith({{10, 30}, {13, 20}})},
        {"trailing element ignored", {30, 600, 99}, curveWith({{10, 30}})},
        {"minute of day clamped", {5, -5, 9, 2000}, curveWith({{0, 5}, {23, 4}})},
        {"non-positive first rung adds nothing", {0, 60, -4, 61, 7, 62}, curveWith({{1, 7}})},
        {"too short", {42}, curveWith({})},
        {"extremes neither overflow nor go negative", {kMax, 60, kMin, 120, kMax, 180}, curveWith({{1, kMax}})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DailyGoalRungCurve::hourlyCurve(c.flat), c.expected) << c.name;
    }
}

TEST(DailyGoalRungCurveTest, ExcessOverABaseline) {
    using Flat = std::optional<std::vector<qint64>>;
    const auto flat = [](std::initializer_list<qint64> values) { return Flat(std::vector<qint64>(values)); };
    EXPECT_EQ(DailyGoalRungCurve::hourlyExcess(std::nullopt, flat({1, 1})), std::nullopt);
    EXPECT_EQ(DailyGoalRungCurve::hourlyExcess(Flat(std::vector<qint64>{}), std::nullopt), std::nullopt);
    EXPECT_EQ(DailyGoalRungCurve::hourlyExcess(flat({7}), std::nullopt), HourlyCurve{});
    EXPECT_EQ(DailyGoalRungCurve::hourlyExcess(flat({30, 600}), Flat(std::vector<qint64>{})), curveWith({{10, 30}}));
    // Hour 10: 30 against 50 gives 0, never negative; hour 13: 20 against nothing.
    EXPECT_EQ(DailyGoalRungCurve::hourlyExcess(flat({30, 600, 50, 800}), flat({50, 610})), curveWith({{13, 20}}));
}

TEST(DailyGoalRungCurveTest, RungClampsOnlyTheMinuteOfDay) {
    const DailyGoalRungCurve::Rung rung(-12, 5000);
    EXPECT_EQ(rung.minutes, -12);
    EXPECT_EQ(rung.minuteOfDay, 1439);
    EXPECT_EQ(DailyGoalRungCurve::rungs({1, 2, 3, 4, 5}), (std::vector<DailyGoalRungCurve::Rung>{{1, 2}, {3, 4}}));
}

}  // namespace
}  // namespace plumloft
