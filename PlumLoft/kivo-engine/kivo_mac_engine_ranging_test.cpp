#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"

namespace plumloft {
namespace {

using testing::KivoEngineTest;

const QString kRangingKivoId = QStringLiteral("PL-000000000001");
// At radius 2 m: -60 dB is about 1.3 m (inside), -66 dB about 2.4 m, -80 dB about 9 m (inside the 20 m boundary),
// -95 dB about 41 m.
constexpr double kNear = -60;
constexpr double kRoom = -80;
constexpr double kFar = -95;

class KivoRangingSeriesTest : public KivoEngineTest {
protected:
    void SetUp() override {
        KivoEngineTest::SetUp();
        radioOn();
    }
    bool engaged() { return engine().blockingKivoIds->contains(kRangingKivoId); }
};

TEST_F(KivoRangingSeriesTest, AnInsideKivoInRangePausesItsAppsAndSitesAndReleasesThemWhenTheSignalGoes) {
    pair(kivo());
    hear(kRangingKivoId, kNear);
    hear(kRangingKivoId, kNear);
    hear(kRangingKivoId, kNear);
    EXPECT_FALSE(engaged()) << "the window is not filled yet";
    EXPECT_EQ(engine().status(*engine().kivo(kRangingKivoId)).status, KivoMacStatus::Case::updatingPosition);
    hear(kRangingKivoId, kNear);
    ASSERT_TRUE(engaged());
    EXPECT_EQ(verdictNotifications_, 1);
    EXPECT_EQ(rangeChanges_.size(), 0u) << "the focus engine hears after ingest returned";
    loop_.runUntilIdle();
    EXPECT_EQ(rangeChanges_, (std::vector<std::pair<QString, bool>>{{kRangingKivoId, true}}));

    const auto config = engine().pauseConfigForApp(QStringLiteral("org.game"), QStringLiteral("Game"));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->groupId, kRangingKivoId);
    EXPECT_EQ(config->message, QStringLiteral("Desk"));
    EXPECT_TRUE(config->blocked);
    EXPECT_FALSE(engine().pauseConfigForApp(QStringLiteral("org.other"), QStringLiteral("Other")));
    const auto site = engine().pauseConfigForSite(QStringLiteral("https://www.video.example/watch"));
    ASSERT_TRUE(site);
    EXPECT_EQ(site->name, QStringLiteral("video.example"));
    EXPECT_EQ(site->patternURL, QStringLiteral("video.example"));
    EXPECT_EQ(site->ruleType, QStringLiteral("kivo"));
    EXPECT_FALSE(engine().pauseConfigForSite(QStringLiteral("https://search.example/?q=video.example")));

    loop_.advance(12);
    EXPECT_TRUE(engaged()) << "a sample 12 s old is still fresh";
    loop_.advance(1);
    EXPECT_FALSE(engaged());
    EXPECT_EQ(verdictNotifications_, 2);
    EXPECT_TRUE(log().contains("Verdicts changed. Engaged [], released [\"PL-000000000001\"]"));
}

// A Kivo that allows nothing pauses every application but this program and the desktop's file manager.
TEST_F(KivoRangingSeriesTest, AnAllowNothingKivoSparesThisProgramAndTheFileManager) {
    Kivo strict = kivo();
    strict.loftPhoneMode = true;
    pair(strict);
    for (int sample = 0; sample < 4; ++sample) {
        hear(kRangingKivoId, kNear);
    }
    ASSERT_TRUE(engaged());
    const struct {
        const char* bundleId;
        bool paused;
    } cases[] = {{"org.other", true}, {"plumloft", false}, {"org.example.Files", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine().pauseConfigForApp(QString::fromLatin1(c.bundleId), QStringLiteral("App")).has_value(), c.paused)
            << c.bundleId;
    }
}

TEST_F(KivoRangingSeriesTest, HysteresisKeepsTheVerdictAcrossTheRadius) {
    pair(kivo());
    hearFor(kRangingKivoId, kNear, 4);
    ASSERT_TRUE(engaged());
    // Walking away slowly: the smoothed distance passes 2.4 m (1.2 × radius) only after a while.
    hearFor(kRangingKivoId, -67, 5);
    EXPECT_TRUE(engaged()) << "just beyond the radius is still inside";
    hearFor(kRangingKivoId, kRoom, 60);
    EXPECT_FALSE(engaged());
    hearFor(kRangingKivoId, -65, 60);
    EXPECT_FALSE(engaged()) << "about 2 m is not close enough to come back in (1.6 m)";
    hearFor(kRangingKivoId, kNear, 30);
    EXPECT_TRUE(engaged());
}

TEST_F(KivoRangingSeriesTest, AnOutsideKivoWithANearbyScopeBlocksOnlyWithinTheBoundary) {
    Kivo away = kivo(kRangingKivoId, QStringLiteral("outside"));
    away.awayScopeRaw = QStringLiteral("nearby");
    pair(away);
    EXPECT_FALSE(engaged()) << "no signal: not within the boundary";
    hearFor(kRangingKivoId, kRoom, 4);
    EXPECT_TRUE(engaged()) << "out of range, inside the boundary";
    EXPECT_EQ(engine().positionText(*engine().kivo(kRangingKivoId)), QStringLiteral("Outer kivo"));
    hearFor(kRangingKivoId, kFar, 120);
    EXPECT_FALSE(engaged()) << "beyond the boundary";
    hearFor(kRangingKivoId, kNear, 30);
    EXPECT_FALSE(engaged()) << "in range";
    EXPECT_EQ(engine().positionText(*engine().kivo(kRangingKivoId)), QStringLiteral("Inner kivo"));

    // The blocking engine's group exception: a nearby outside Kivo lists the app.
    EXPECT_TRUE(engine().nearbyKivoListsApp(QStringLiteral("org.game")));
    EXPECT_TRUE(engine().nearbyKivoListsSite(QStringLiteral("https://video.example/")));
    EXPECT_FALSE(engine().nearbyKivoListsSite(QStringLiteral("https://notvideo.example/")));
}

TEST_F(KivoRangingSeriesTest, WakeHoldsThePreSleepVerdictsUntilTheWindowRefillsOrTenSecondsPass) {
    pair(kivo());
    hearFor(kRangingKivoId, kNear, 4);
    ASSERT_TRUE(engaged());
    power_.sleep();
    loop_.advance(600);  // asleep: nothing heard
    power_.wake();
    EXPECT_TRUE(engaged()) << "held while the window refills";
    loop_.advance(9.5);
    EXPECT_TRUE(engaged());
    loop_.advance(0.5);
    EXPECT_FALSE(engaged()) << "no samples for 10 s";
    EXPECT_TRUE(log().contains("Wake hold released for PL-000000000001: no samples for 10 s"));

    hearFor(kRangingKivoId, kNear, 4);
    ASSERT_TRUE(engaged());
    power_.sleep();
    power_.wake();
    hearFor(kRangingKivoId, kFar, 4);
    EXPECT_FALSE(engaged()) << "the refilled window decides";
    EXPECT_TRUE(log().contains("Wake hold released for PL-000000000001: window refilled"));
}

TEST_F(KivoRangingSeriesTest, BluetoothOffFollowsEachKivosModeAndComingBackRangesAgain) {
    struct Case {
        const char* mode;
        bool engagedWhileOff;
    };
    const Case cases[] = {{"keepState", true}, {"alwaysLock", true}, {"disable", false}};
    for (const Case& c : cases) {
        Kivo made = kivo();
        made.blockBluetoothOffMode = QString::fromLatin1(c.mode);
        pair(made);
        hearFor(kRangingKivoId, kNear, 4);
        ASSERT_TRUE(engaged()) << c.mode;
        bluetooth_.created.back()->setState(BluetoothState::poweredOff);
        loop_.advance(60);
        EXPECT_EQ(engaged(), c.engagedWhileOff) << c.mode;
        bluetooth_.created.back()->setState(BluetoothState::poweredOn);
        EXPECT_FALSE(engaged()) << c.mode << ": no fresh sample after the radio came back";
        EXPECT_TRUE(engine().scanner()->isScanning()) << c.mode;
        hearFor(kRangingKivoId, kNear, 4);
        EXPECT_TRUE(engaged()) << c.mode;
        engine().removeKivo(kRangingKivoId);
    }
    // keepState remembers only what was engaged: a Kivo out of range stays released.
    Kivo away = kivo();
    pair(away);
    bluetooth_.created.back()->setState(BluetoothState::poweredOff);
    EXPECT_FALSE(engaged());
    EXPECT_TRUE(log().contains("Bluetooth unavailable. Modes: PL-000000000001=keepState"));
}

TEST_F(KivoRangingSeriesTest, APowerSourceChangeRestartsTheDistanceFromTheMedian) {
    pair(kivo());
    hearFor(kRangingKivoId, kNear, 6);
    ASSERT_TRUE(engine().distance(kRangingKivoId));
    power_.changeSource(QString::fromLatin1(PowerMonitor::kBatteryPower));
    EXPECT_FALSE(engine().distance(kRangingKivoId));
    EXPECT_TRUE(engaged()) << "the verdict stays until the next estimate";
    hear(kRangingKivoId, kNear);
    EXPECT_NEAR(*engine().distance(kRangingKivoId), distanceForRssi(kNear), 1e-9);
    EXPECT_TRUE(log().contains("Power source changed to Battery Power. Distances start over"));
}

// Making the engine asks the power monitor nothing (it is made before the first window, and the monitor asks
// another program); the source is taken when the watch starts, and only a different one restarts the distances.
TEST_F(KivoRangingSeriesTest, ThePowerSourceIsTakenWhenItsWatchStartsAndOnlyARealChangeRestartsDistances) {
    struct Case {
        const char* name;
        const char* atWatch;
        const char* atChange;
        bool restarts;
    };
    const Case cases[] = {
        {"the same source reported again", PowerMonitor::kACPower, PowerMonitor::kACPower, false},
        {"mains to battery", PowerMonitor::kACPower, PowerMonitor::kBatteryPower, true},
        {"battery to mains", PowerMonitor::kBatteryPower, PowerMonitor::kACPower, true},
    };
    ASSERT_EQ(power_.sourceQuestions, 0) << "the engine asked for the power source when it was made";
    pair(kivo());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        power_.source = QString::fromLatin1(c.atWatch);
        engine().startPowerSourceWatch();
        hearFor(kRangingKivoId, kNear, 6);
        ASSERT_TRUE(engine().distance(kRangingKivoId));
        power_.changeSource(QString::fromLatin1(c.atChange));
        EXPECT_EQ(!engine().distance(kRangingKivoId), c.restarts);
    }
}

TEST_F(KivoRangingSeriesTest, ComputerCalibrationRebasesEveryWindow) {
    pair(kivo());
    const qint64 token = engine().startComputerCalibration(kRangingKivoId);
    for (double raw : {-45.0, -46.0, -47.0, -48.0}) {
        hear(kRangingKivoId, raw);
        loop_.advance(5);
    }
    const auto result = engine().finishComputerCalibration(token, 20);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->offsetDb, 4.5);
    EXPECT_DOUBLE_EQ(result->advertsPerSecond, 0.2);
    EXPECT_EQ(result->windowSize, 4) << "13 × 0.2 = 2.6, raised to 4";

    const auto before = engine().runtime->at(kRangingKivoId).window;
    engine().applyComputerCalibration(result->windowSize, result->offsetDb);
    const auto after = engine().runtime->at(kRangingKivoId).window;
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_DOUBLE_EQ(after[i], before[i] - 4.5);
    }
    EXPECT_EQ(sharedDefaults().doubleForKey(QString::fromLatin1(KivoMacEngine::kRssiOffsetKey)), 4.5);
    EXPECT_EQ(engine().calibrationVersion.get(), 1);
    EXPECT_FALSE(engine().finishComputerCalibration(token, 20)) << "a token is used once";
}

TEST_F(KivoRangingSeriesTest, ComputerCalibrationFailsWhenLateOrInterrupted) {
    pair(kivo());
    qint64 token = engine().startComputerCalibration(kRangingKivoId);
    hearFor(kRangingKivoId, kNear, 6);
    loop_.advance(19.1);
    EXPECT_FALSE(engine().finishComputerCalibration(token, 20)) << "25.1 s is late";
    EXPECT_TRUE(log().contains("Computer calibration interrupted after 25 s"));

    token = engine().startComputerCalibration(kRangingKivoId);
    hearFor(kRangingKivoId, kNear, 6);
    power_.sleep();
    EXPECT_FALSE(engine().finishComputerCalibration(token, 20));

    const qint64 first = engine().startComputerCalibration(kRangingKivoId);
    const qint64 second = engine().startComputerCalibration(kRangingKivoId);
    EXPECT_FALSE(engine().finishComputerCalibration(first, 20));
    hearFor(kRangingKivoId, kNear, 6);
    EXPECT_TRUE(engine().finishComputerCalibration(second, 20));
}

TEST_F(KivoRangingSeriesTest, SpotMeasurementNeedsFiveSamples) {
    pair(kivo());
    engine().startCalibration(kRangingKivoId);
    hearFor(kRangingKivoId, kNear, 2);
    EXPECT_FALSE(engine().calibrationDistance());
    hearFor(kRangingKivoId, kNear, 2);
    EXPECT_NEAR(*engine().calibrationDistance(), distanceForRssi(kNear), 1e-9);
    EXPECT_FALSE(engine().finishCalibration());
    EXPECT_TRUE(log().contains("Calibration ended with only 4 samples"));
    engine().startCalibration(kRangingKivoId);
    hearFor(kRangingKivoId, kNear, 5);
    EXPECT_NEAR(*engine().finishCalibration(), distanceForRssi(kNear), 1e-9);
}

TEST_F(KivoRangingSeriesTest, UnpairedKivosOnlyLeaveASightingThatAgesOut) {
    hear(QStringLiteral("PL-STRANGER"), -65);
    EXPECT_TRUE(engine().runtime->empty());
    EXPECT_EQ(engine().proximityLabel(QStringLiteral("PL-STRANGER")), QStringLiteral("Nearby"));
    loop_.advance(30);
    EXPECT_TRUE(engine().sightings->contains(QStringLiteral("PL-STRANGER"))) << "30 s old stays";
    loop_.advance(1);
    EXPECT_FALSE(engine().sightings->contains(QStringLiteral("PL-STRANGER")));
    hear(QStringLiteral("PL-STRANGER"), 0);
    hear(QStringLiteral("PL-STRANGER"), -127);
    EXPECT_FALSE(engine().sightings->contains(QStringLiteral("PL-STRANGER"))) << "impossible readings are ignored";
}

}  // namespace
}  // namespace plumloft
