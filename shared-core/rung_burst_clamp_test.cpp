#include "shared-core/rung_burst_clamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

namespace RBC = RungBurstClamp;
using RBC::Kind;

const Date kNine = Date::fromSecondsSince1970(1'700'000'000);  // "09:00"

Date at(double minutesAfterNine) {
    return kNine + minutesAfterNine * 60;
}

TEST(RungBurstClampTest, BurstMeasuresEveryScreenTimeClaimFromOneAnchor) {
    const auto outcome =
        RBC::clamp({{"k2", Kind::screentime, 40, at(12)}, {"k1", Kind::screentime, 30, at(10)}}, {}, {}, kNine, 2);
    EXPECT_EQ(outcome.writtenByKey, (std::map<QString, qint64>{{"k1", 12}, {"k2", 26}}));
    EXPECT_EQ(outcome.clamps,
              (std::vector<RBC::Clamp>{{"k1", Kind::screentime, 30, 12, 0, 10}, {"k2", Kind::screentime, 40, 26, 12, 12}}));
    EXPECT_EQ(outcome.advancesByKind.at(Kind::screentime), (std::vector<RBC::Advance>{{12, at(10)}, {26, at(12)}}));
    EXPECT_EQ(outcome.advancesByKind.count(Kind::whitelist), 0u);
}

TEST(RungBurstClampTest, AllowanceRules) {
    struct Case {
        const char* name;
        RBC::Claim claim;
        std::map<Kind, qint64> levels;
        std::map<Kind, Date> anchors;
        qint64 slack;
        qint64 written;
        bool clamped;
        bool advances;
    };
    const Case cases[] = {
        {"whitelist ignores level and slack",
         {"w", Kind::whitelist, 50, at(30)},
         {{Kind::whitelist, 100}},
         {},
         9,
         30,
         true,
         false},
        {"whitelist before its anchor writes 0", {"w", Kind::whitelist, 50, at(-5)}, {}, {}, 9, 0, true, false},
        {"screen time before its anchor: base plus slack",
         {"s", Kind::screentime, 50, at(-5)},
         {{Kind::screentime, 20}},
         {},
         3,
         23,
         true,
         true},
        {"stored anchor applies above level 0",
         {"s", Kind::screentime, 50, at(30)},
         {{Kind::screentime, 10}},
         {{Kind::screentime, at(25)}},
         0,
         15,
         true,
         true},
        {"stored anchor ignored at level 0",
         {"s", Kind::screentime, 50, at(30)},
         {{Kind::screentime, 0}},
         {{Kind::screentime, at(25)}},
         0,
         30,
         true,
         true},
        {"under the allowance: unchanged", {"s", Kind::screentime, 5, at(30)}, {}, {}, 0, 5, false, true},
        {"below the level: no advance", {"s", Kind::screentime, 5, at(30)}, {{Kind::screentime, 8}}, {}, 0, 5, false, false},
        {"written 0 without a level: no advance", {"s", Kind::screentime, 0, at(30)}, {}, {}, 0, 0, false, false},
        {"negative slack never writes below 0", {"s", Kind::screentime, 5, at(1)}, {}, {}, -100, 0, true, false},
        {"90 seconds round to 2 minutes", {"w", Kind::whitelist, 50, kNine + 90}, {}, {}, 0, 2, true, true},
        {"89 seconds round to 1 minute", {"w", Kind::whitelist, 50, kNine + 89}, {}, {}, 0, 1, true, true},
    };
    for (const Case& c : cases) {
        const auto outcome = RBC::clamp({c.claim}, c.levels, c.anchors, kNine, c.slack);
        EXPECT_EQ(outcome.writtenByKey.at(c.claim.key), c.written) << c.name;
        EXPECT_EQ(outcome.clamps.size(), c.clamped ? 1u : 0u) << c.name;
        EXPECT_EQ(outcome.advancesByKind.count(c.claim.kind), c.advances ? 1u : 0u) << c.name;
    }
}

TEST(RungBurstClampTest, EqualMinutesKeepInputOrderAndLaterKeysOverwrite) {
    const RBC::Claim early = {"a", Kind::screentime, 10, at(5)};
    const RBC::Claim late = {"a", Kind::screentime, 10, at(30)};
    const auto earlyFirst = RBC::clamp({early, late}, {}, {}, kNine, 0);
    EXPECT_EQ(earlyFirst.writtenByKey.at("a"), 10);
    EXPECT_EQ(earlyFirst.advancesByKind.at(Kind::screentime), (std::vector<RBC::Advance>{{5, at(5)}, {10, at(30)}}));
    const auto lateFirst = RBC::clamp({late, early}, {}, {}, kNine, 0);
    EXPECT_EQ(lateFirst.advancesByKind.at(Kind::screentime), (std::vector<RBC::Advance>{{10, at(30)}}));
    // Claims of different minutes come out the same in any input order.
    const RBC::Claim small = {"b", Kind::screentime, 3, at(20)};
    EXPECT_EQ(RBC::clamp({late, small}, {}, {}, kNine, 1), RBC::clamp({small, late}, {}, {}, kNine, 1));
    EXPECT_EQ(RBC::clamp({}, {}, {}, kNine, 0), RBC::Outcome{});
}

TEST(RungBurstClampTest, ExtremeTimesSaturateInsteadOfOverflowing) {
    const double huge = 1e300;
    EXPECT_EQ(RBC::minutesBetween(kNine, Date::fromSecondsSince1970(huge)), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RBC::minutesBetween(kNine, Date::fromSecondsSince1970(std::nan(""))), 0);
    EXPECT_EQ(RBC::minutesBetween(kNine, Date::fromSecondsSince1970(-huge)), 0);
    const auto outcome =
        RBC::clamp({{"s", Kind::screentime, std::numeric_limits<qint64>::max(), Date::fromSecondsSince1970(huge)}},
                   {{Kind::screentime, 100}}, {}, kNine, 100);
    EXPECT_EQ(outcome.writtenByKey.at("s"), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(outcome.clamps.empty());
}

}  // namespace
}  // namespace plumloft
