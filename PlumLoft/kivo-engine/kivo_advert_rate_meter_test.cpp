#include "PlumLoft/kivo-engine/kivo_advert_rate_meter.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

constexpr double kStart = 1'800'000'000;

class KivoAdvertRateMeterTest : public ::testing::Test {
protected:
    // An advertisement of `kivo` heard `at` seconds into the capture.
    KivoAdvertisement heard(const char* kivo, double at, double rssi = -60) {
        KivoAdvertisement advertisement;
        advertisement.kivoId = QString::fromLatin1(kivo);
        advertisement.rssi = rssi;
        advertisement.timestamp = Date::fromSecondsSince1970(kStart + at);
        return advertisement;
    }
    void hear(const char* kivo, std::initializer_list<double> times, double rssi = -60) {
        for (const double at : times) {
            meter_.advertisementReceived(heard(kivo, at, rssi));
        }
        loop_.runUntilIdle();
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(kStart)};
    KivoAdvertRateMeter meter_;
};

TEST_F(KivoAdvertRateMeterTest, WindowRatesAndTheWorstOfThem) {
    hear("PL-A", {0.0, 0.5});
    EXPECT_EQ(meter_.stats->at("PL-A").rate(), std::nullopt) << "half a second is too short";
    EXPECT_EQ(meter_.worstRate(), std::nullopt);
    hear("PL-A", {1.0});
    EXPECT_EQ(meter_.stats->at("PL-A").rate(), 2.0);

    hear("PL-B", {0, 4.0 / 3, 8.0 / 3, 4.0});
    EXPECT_DOUBLE_EQ(*meter_.worstRate(), 0.75);

    // The window keeps 20 s: a late advertisement leaves only the recent ones.
    hear("PL-A", {20.5});
    EXPECT_EQ(meter_.stats->at("PL-A").window.size(), 3u);
    EXPECT_EQ(meter_.stats->at("PL-A").totalSamples, 4);
    EXPECT_EQ(meter_.stats->at("PL-A").longestGap, 19.5);
}

TEST_F(KivoAdvertRateMeterTest, PointMediansAndTheHistoryBound) {
    hear("PL-A", {0, 1, 2}, -60);
    meter_.record(heard("PL-A", 3, -70), false);
    const auto& points = meter_.history->at("PL-A");
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[2].medianRssi, std::nullopt) << "three values are too few";
    EXPECT_EQ(points[3].medianRssi, -60) << "-70, -60, -60, -60: the mean of the two middle ones";
    meter_.record(heard("PL-A", 4, -90), false);
    meter_.record(heard("PL-A", 5, -90), false);
    EXPECT_EQ(meter_.history->at("PL-A")[5].medianRssi, -65);
    EXPECT_NE(meter_.history->at("PL-A")[4].id, meter_.history->at("PL-A")[5].id);

    for (int i = 0; i < 700; ++i) {
        meter_.record(heard("PL-A", 6 + i), false);
    }
    EXPECT_EQ(meter_.history->at("PL-A").size(), 600u);
    EXPECT_EQ(meter_.history->at("PL-A").back().time, Date::fromSecondsSince1970(kStart + 705));
}

TEST_F(KivoAdvertRateMeterTest, OnlyTheFirstAdvertisementAfterASleepSpansIt) {
    hear("PL-A", {0});
    hear("PL-B", {1});
    meter_.willSleep();
    hear("PL-A", {60});
    hear("PL-B", {61});
    EXPECT_EQ(meter_.stats->at("PL-A").longestSleepSpanningGap, 60);
    EXPECT_EQ(meter_.stats->at("PL-A").longestGap, 0);
    EXPECT_EQ(meter_.stats->at("PL-B").longestGap, 60) << "the other Kivo's pause counts as a radio gap";
    EXPECT_EQ(meter_.stats->at("PL-B").longestSleepSpanningGap, 0);
    EXPECT_TRUE(home_.readLog().contains("System sleeping - BLE will stop until wake"));
}

TEST_F(KivoAdvertRateMeterTest, Report) {
    meter_.bluetoothStateChanged(true);
    hear("PL-B", {0, 4.0 / 3, 8.0 / 3, 4.0}, -71.4);
    hear("PL-A", {0, 0.5, 1.0, 1.5}, -60);
    meter_.willSleep();
    // Alone in its 20 s window after the sleep, PL-A has no window rate: PL-B's is the worst.
    hear("PL-A", {31.5}, -62);
    loop_.advance(42.7);
    EXPECT_EQ(meter_.report(), QStringLiteral("Kivo advert rate capture \u2014 (unlabeled)\n"
                                              "elapsed 42s, sleeps 1, bluetooth on\n"
                                              "\n"
                                              "PL-A  samples 5  rate \u2014 (session 0.13 Hz)  median -62 dBm  last -62 dBm\n"
                                              "    longest radio gap 0.5s, longest sleep-spanning gap 30s\n"
                                              "PL-B  samples 4  rate 0.75 Hz (session 0.75 Hz)  median -71 dBm  last -71 dBm\n"
                                              "    longest radio gap 1.3s\n"
                                              "\n"
                                              "Recommended for a 12s silence timeout, from the worst rate 0.75 Hz:\n"
                                              "    minFill = 5, N = 10, refill \u2248 6.7s\n"
                                              "    WARNING: even a 5-sample window cannot refill inside half the\n"
                                              "    timeout at this rate. Lengthen the silence timeout rather than\n"
                                              "    shrinking the window below 5."));

    meter_.captureLabel.set(QStringLiteral("desk, lid open"));
    meter_.reset();
    EXPECT_EQ(meter_.report(), QStringLiteral("Kivo advert rate capture \u2014 desk, lid open\n"
                                              "elapsed 0s, sleeps 0, bluetooth on\n"));
}

}  // namespace
}  // namespace plumloft
