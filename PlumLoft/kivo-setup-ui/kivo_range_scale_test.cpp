#include "PlumLoft/kivo-setup-ui/kivo_range_scale.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(KivoRangeScaleTest, StopsEndAtTheUpperBoundOnlyWhenThePresetsDoNotReachIt) {
    EXPECT_EQ((KivoRangeScale{.lower = 0.5, .upper = 30}.stopValues()), (std::vector<double>{0.5, 1, 2.4, 4, 25, 30}));
    EXPECT_EQ((KivoRangeScale{.lower = 0.5, .upper = 10}.stopValues()), (std::vector<double>{0.5, 1, 2.4, 4, 25}));
}

TEST(KivoRangeScaleTest, PresetsSitUnderTheMiddleOfTheirPlaces) {
    const KivoRangeScale scale;
    // 400 points: places 91 wide, 103 apart; the usable track is 380.
    const auto fractions = scale.stopFractions(400);
    ASSERT_EQ(fractions.size(), 6u);
    EXPECT_DOUBLE_EQ(fractions[1], (45.5 - 10) / 380);
    EXPECT_DOUBLE_EQ(fractions[4], (3 * 103 + 45.5 - 10) / 380);
    EXPECT_DOUBLE_EQ(fractions[5], 1);
    EXPECT_EQ(scale.stopFractions(0), (std::vector<double>{0, 0.125, 0.375, 0.625, 0.875, 1})) << "before measuring";
    for (const double radius : {1.0, 2.4, 4.0, 25.0}) {
        const double x = scale.fractionFor(radius, 400) * 380 + 10;
        EXPECT_DOUBLE_EQ(scale.valueAt(x, 400), radius) << "a thumb dropped over a preset's place gives its radius";
    }
}

TEST(KivoRangeScaleTest, TheEndsOfTheTrackAreTheBounds) {
    struct Case {
        double upper;
        double left;
        double right;
    };
    for (const Case c : {Case{30, 0.5, 30}, Case{10, 0.5, 10}}) {
        const KivoRangeScale scale{.lower = 0.5, .upper = c.upper};
        EXPECT_DOUBLE_EQ(scale.valueAt(-50, 400), c.left);
        EXPECT_DOUBLE_EQ(scale.valueAt(450, 400), c.right);
    }
    const KivoRangeScale narrow{.lower = 0.5, .upper = 10};
    const double ten = narrow.fractionFor(10, 400);
    EXPECT_GT(ten, narrow.fractionFor(4, 400));
    EXPECT_LT(ten, narrow.stopFractions(400)[4]) << "10 m lies between the large-room and building places";
}

TEST(KivoRangeScaleTest, ValuesRoundToTheStepAndStayInBounds) {
    const KivoRangeScale scale;
    EXPECT_DOUBLE_EQ(scale.stepped(3.12, 0.1), 3.2);
    EXPECT_DOUBLE_EQ(scale.stepped(3.2, 0.1), 3.3);
    EXPECT_DOUBLE_EQ(scale.stepped(30, 0.1), 30);
    EXPECT_DOUBLE_EQ(scale.stepped(0.5, -0.1), 0.5);
    EXPECT_DOUBLE_EQ(scale.rounded(2.45), 2.5) << "halves away from zero";
    const double between = scale.fractionFor(3.12, 400);
    EXPECT_GT(between, scale.stopFractions(400)[2]);
    EXPECT_LT(between, scale.stopFractions(400)[3]);
    EXPECT_FALSE(kivoRangeEditMoves(30, scale.stepped(30, 0.1))) << "at the bound a key press moves nothing";
    EXPECT_TRUE(kivoRangeEditMoves(3.12, 3.2));
}

TEST(KivoRangeZoomTest, ZoomsInCloseAndOutWithAMargin) {
    bool zoomed = false;
    struct Step {
        std::optional<double> distance;
        bool zoomed;
    };
    for (const Step s : {Step{2.2, false}, Step{1.9, true}, Step{2.5, true}, Step{2.8, false}, Step{1.0, true},
                         Step{std::nullopt, false}, Step{1.0, true}, Step{0.0, false}}) {
        zoomed = kivoRangeZoom(zoomed, s.distance);
        EXPECT_EQ(zoomed, s.zoomed) << s.distance.value_or(-1);
    }
}

}  // namespace
}  // namespace plumloft
