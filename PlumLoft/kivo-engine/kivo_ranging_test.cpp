#include "PlumLoft/kivo-engine/kivo_ranging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlumLoft/kivo-engine/kivo_window_suggestion.h"

namespace plumloft {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The RSSI whose distance is `meters`, so a test can state a target distance.
double rssiForDistance(double meters) {
    return std::log(meters / 0.00355519) / std::log(0.906169);
}

Date second(double s) {
    return Date::fromSecondsSince1970(1'800'000'000 + s);
}

// Feeds samples one second apart and returns each outcome.
std::vector<KivoSampleOutcome> feed(KivoRuntimeState& state, const std::vector<double>& samples, double radius,
                                    double startSecond = 0, int windowSize = kDefaultKivoWindowSize) {
    std::vector<KivoSampleOutcome> outcomes;
    bool updating = false;
    for (size_t i = 0; i < samples.size(); ++i) {
        outcomes.push_back(applySample(state, samples[i], second(startSecond + i), radius, windowSize, updating));
        updating = outcomes.back().updatingPosition;
    }
    return outcomes;
}

TEST(KivoRangingTest, DistanceAndFill) {
    EXPECT_EQ(distanceForRssi(0), kInfinity);
    EXPECT_NEAR(distanceForRssi(-57.2), 1.0, 0.01);
    EXPECT_NEAR(distanceForRssi(-87.6), 20.0, 0.2);
    EXPECT_GT(distanceForRssi(-90), distanceForRssi(-60)) << "a weaker signal is farther";

    const std::pair<int, int> fills[] = {{8, 4}, {7, 4}, {6, 3}, {5, 3}, {4, 2}, {2, 2}, {1, 2}};
    for (const auto& [size, fill] : fills) {
        EXPECT_EQ(minimumFill(size), fill) << size;
    }

    const std::pair<double, bool> readings[] = {{-127, false}, {-126.9, true}, {-60, true}, {-0.1, true}, {0, false}, {3, false}};
    for (const auto& [raw, accepted] : readings) {
        EXPECT_EQ(isAcceptedRssi(raw), accepted) << raw;
    }
}

TEST(KivoRangingTest, MedianCentreAndSmoothing) {
    EXPECT_EQ(windowMedian({-60, -62, -61}), -61);
    EXPECT_EQ(windowMedian({-59, -62, -60, -61}), -60.5);

    EXPECT_EQ(windowCentre({}), std::nullopt);
    EXPECT_EQ(windowCentre({-60}), -60);
    EXPECT_EQ(windowCentre({-60, -64}), -62);
    EXPECT_EQ(windowCentre({-1, -2, -3, -4, -5, -6}), -4) << "an even count leans toward the weaker end";
    EXPECT_EQ(windowCentre({-60, -70, -62, -61, -59, -75, -63, -64}), -63);

    // From 2.0 m: closer moves by 0.3 of the difference, farther by 0.05, an infinite target not at all.
    EXPECT_NEAR(smoothedPeakDistance({-90, rssiForDistance(1.0)}, 2.0), 1.7, 1e-9);
    EXPECT_NEAR(smoothedPeakDistance({rssiForDistance(3.0), -95, -99}, 2.0), 2.05, 1e-9);
    EXPECT_EQ(smoothedPeakDistance({0}, 2.0), 2.0);
    EXPECT_NEAR(smoothedPeakDistance({rssiForDistance(3.0)}, kInfinity), 3.0, 1e-9);
    EXPECT_NEAR(smoothedPeakDistance({rssiForDistance(1.0), -99, -99, -99}, 2.0), 2.0 + (distanceForRssi(-99) - 2.0) * 0.05, 1e-9)
        << "only the last three values count";
}

TEST(KivoRangingTest, HysteresisAroundTheRadiusAndTheBoundary) {
    struct Case {
        double distance;
        bool wasIn;
        bool in;
    };
    // Radius 2 m: enter at 1.6 m, stay up to 2.4 m.
    const Case ranges[] = {{1.7, false, false}, {1.6, false, true},          {2.4, true, true},
                           {2.41, true, false}, {std::nan(""), true, false}, {kInfinity, true, false}};
    for (const Case& c : ranges) {
        EXPECT_EQ(inRangeWithHysteresis(c.distance, 2, c.wasIn), c.in) << c.distance << " " << c.wasIn;
    }
    const Case boundaries[] = {{20, false, true}, {20.5, false, false}, {30, true, true}, {30.5, true, false}};
    for (const Case& c : boundaries) {
        EXPECT_EQ(withinBoundaryWithHysteresis(c.distance, c.wasIn), c.in) << c.distance << " " << c.wasIn;
    }
}

TEST(KivoRangingTest, TheWindowFillsThenTheDistanceFollowsThePeak) {
    KivoRuntimeState state;
    const auto early = feed(state, {-60, -61, -59}, 2.4);
    EXPECT_EQ(state.distance, std::nullopt);
    EXPECT_FALSE(state.inRange);
    for (const KivoSampleOutcome& outcome : early) {
        EXPECT_TRUE(outcome.updatingPosition) << "a short window is still settling";
    }

    applySample(state, -62, second(3), 2.4, 8, true);
    ASSERT_TRUE(state.distance);
    const double first = distanceForRssi(-60.5);
    EXPECT_NEAR(*state.distance, first, 1e-9) << "the first estimate is the median's";

    applySample(state, -50, second(4), 2.4, 8, false);
    EXPECT_NEAR(*state.distance, first + (distanceForRssi(-50) - first) * 0.3, 1e-9);
    const double closer = *state.distance;
    applySample(state, -80, second(5), 2.4, 8, false);
    EXPECT_NEAR(*state.distance, closer + (distanceForRssi(-50) - closer) * 0.3, 1e-9) << "-50 is still among the last three";
    applySample(state, -80, second(6), 2.4, 8, false);
    applySample(state, -80, second(7), 2.4, 8, false);
    EXPECT_GT(*state.distance, closer) << "moving away is slow";

    feed(state, {-70, -70, -70, -70, -70}, 2.4, 8);
    EXPECT_EQ(state.window.size(), 8u) << "the window keeps the last windowSize values";
}

TEST(KivoRangingTest, AWindowSizeOutsideTheCalibratedRangeStillYieldsAVerdict) {
    struct Case {
        int windowSize;
        size_t keptValues;
    };
    const Case cases[] = {
        {std::numeric_limits<int>::min(), 4}, {-3, 4}, {0, 4}, {1, 4}, {3, 4}, {4, 4}, {6, 6}, {8, 8}, {9, 8}, {1000, 8},
    };
    for (const Case& c : cases) {
        KivoRuntimeState state;
        feed(state, std::vector<double>(10, rssiForDistance(1.0)), 2.4, 0, c.windowSize);
        EXPECT_EQ(state.window.size(), c.keptValues) << c.windowSize;
        EXPECT_TRUE(state.inRange) << "a Kivo a metre away is in range with window " << c.windowSize;
    }
}

TEST(KivoRangingTest, AGapOfMoreThanTwelveSecondsStartsOver) {
    KivoRuntimeState state;
    feed(state, {-60, -60, -60, -60}, 2.4);
    ASSERT_TRUE(state.distance);

    const KivoSampleOutcome kept = applySample(state, -60, second(3 + 12), 2.4, 8, false);
    EXPECT_FALSE(kept.restarted);
    EXPECT_EQ(state.window.size(), 5u);

    const KivoSampleOutcome restarted = applySample(state, -61, second(15 + 12.5), 2.4, 8, false);
    EXPECT_TRUE(restarted.restarted);
    EXPECT_EQ(restarted.gap, 12.5);
    EXPECT_EQ(state.window, std::vector<double>{-61});
    EXPECT_EQ(state.distance, std::nullopt);
    EXPECT_FALSE(state.inRange);
    EXPECT_TRUE(restarted.updatingPosition);
}

TEST(KivoRangingTest, WalkingInAndOutChangesTheRangeOnceEachWay) {
    // Radius 2.4 m: a signal at 1 m enters, one at 10 m leaves; the focus engine hears each change once.
    KivoRuntimeState state;
    std::vector<double> walk(12, rssiForDistance(10));
    walk.insert(walk.end(), 40, rssiForDistance(1));
    walk.insert(walk.end(), 120, rssiForDistance(10));
    const auto outcomes = feed(state, walk, 2.4);
    std::vector<std::pair<size_t, bool>> changes;
    bool inRange = false;
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].rangeChanged) {
            inRange = !inRange;
            changes.emplace_back(i, inRange);
        }
    }
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0].second);
    EXPECT_GE(changes[0].first, 12u);
    EXPECT_FALSE(changes[1].second);
    EXPECT_GE(changes[1].first, 52u);
    EXPECT_FALSE(state.inRange);
    EXPECT_TRUE(state.withinBoundary) << "10 m is inside the boundary";
}

TEST(KivoRangingTest, JumpsFromTheCentreMarkTheKivoAsUpdating) {
    // A settled Kivo in range and within the boundary; the last three values keep -60, so no verdict flips.
    KivoRuntimeState state;
    feed(state, std::vector<double>(8, -60), 100);
    ASSERT_TRUE(state.inRange);
    struct Case {
        double sample;
        bool alreadyUpdating;
        bool updating;
    };
    const Case cases[] = {{-69, false, true}, {-66, true, true}, {-66, false, false}, {-64, true, false}, {-51, false, true}};
    for (const Case& c : cases) {
        KivoRuntimeState next = state;
        next.window.erase(next.window.begin());
        next.window.push_back(c.sample);
        EXPECT_EQ(isUpdatingPosition(next, c.sample, 100, 8, c.alreadyUpdating), c.updating)
            << c.sample << " " << c.alreadyUpdating;
    }

    // Without a jump, an instant distance that would leave the range marks the Kivo as updating.
    KivoRuntimeState edge;
    feed(edge, std::vector<double>(8, rssiForDistance(1.8)), 2.4);
    ASSERT_TRUE(edge.inRange);
    KivoRuntimeState leaving = edge;
    for (int i = 0; i < 3; ++i) {
        leaving.window.erase(leaving.window.begin());
        leaving.window.push_back(rssiForDistance(3.0));
    }
    EXPECT_TRUE(isUpdatingPosition(leaving, rssiForDistance(3.0), 2.4, 8, false));
}

TEST(KivoRangingTest, ProximityLabels) {
    const Date now = second(100);
    struct Case {
        double rssi;
        double age;
        std::optional<QString> label;
    };
    const Case cases[] = {{-69.9, 0, QStringLiteral("Nearby")},
                          {-70, 0, QStringLiteral("In range")},
                          {-98.9, 12, QStringLiteral("In range")},
                          {-99, 0, std::nullopt},
                          {-60, 12.1, std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(proximityLabel(KivoSighting{c.rssi, now - c.age, now - 60}, now), c.label) << c.rssi << " " << c.age;
    }
    EXPECT_EQ(proximityLabel(std::nullopt, now), std::nullopt);
}

TEST(KivoWindowSuggestionTest, SizesForARateAgainstTwelveSeconds) {
    struct Case {
        double rate;
        qint64 minFill;
        double refill;
        bool warning;
    };
    const Case cases[] = {{0, 5, kInfinity, false},
                          {0.5, 5, 10, true},
                          {0.8, 5, 6.25, true},
                          {1.0, 6, 6, false},
                          {1.25, 8, 6.4, false},
                          {2.0, 12, 6, false},
                          {5.0 / 6, 5, 6, false},
                          {5.5 / 6, 6, 6.0 / (5.5 / 6), false},
                          {5.49 / 6, 5, 5 / (5.49 / 6), false}};
    for (const Case& c : cases) {
        const KivoWindowSuggestion suggestion(c.rate, 12);
        EXPECT_EQ(suggestion.minFill, c.minFill) << c.rate;
        EXPECT_EQ(suggestion.windowSize, 2 * c.minFill) << c.rate;
        EXPECT_DOUBLE_EQ(suggestion.refillSeconds, c.refill) << c.rate;
        EXPECT_EQ(suggestion.refillWarning, c.warning) << c.rate;
        EXPECT_EQ(suggestion.rate, c.rate);
        EXPECT_EQ(suggestion.silenceTimeout, 12);
    }
}

}  // namespace
}  // namespace plumloft
