#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"
#include "PlumLoft/kivo-engine/testing/kivo_radio_reports.h"
#include "platform/bluetooth/fake_bluetooth.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using testing::FakeBluetoothCentral;
using testing::FakeBluetoothService;

const QString kProbedKivoId = QStringLiteral("PL-A1B2C3D4E5F6");

KivoAdvertisement advert(Date at, double rssi) {
    KivoAdvertisement advertisement;
    advertisement.kivoId = kProbedKivoId;
    advertisement.rssi = rssi;
    advertisement.timestamp = at;
    return advertisement;
}

// What the second scanner's radio reports: the Kivo's Eddystone-UID frame at `rssi`.

class KivoTwoScannerProbeTest : public ::testing::Test {
protected:
    FakeBluetoothCentral& radio() { return *bluetooth_.created.back(); }
    // The second scanner hears one report now.
    void secondHears(double rssi) { radio().discover(testing::kivoUidReport(rssi)); }
    void startWithRadioOn() {
        probe_.start();
        radio().setState(BluetoothState::poweredOn);
    }

    testing::TemporaryHome home_;
    TestClock clock_;
    FakeBluetoothService bluetooth_;
    KivoTwoScannerProbe probe_{&bluetooth_, clock_};
};

TEST_F(KivoTwoScannerProbeTest, StartsAndStopsOnceWithItsOwnFilteredScanner) {
    probe_.start();
    probe_.start();
    ASSERT_EQ(bluetooth_.created.size(), 1u);
    EXPECT_TRUE(*probe_.isRunning);
    radio().setState(BluetoothState::poweredOn);
    EXPECT_EQ(radio().scans.back(), (std::vector<quint16>{kKivoEddystoneService, kKivoStatusService}));

    probe_.stop();
    probe_.stop();
    EXPECT_FALSE(*probe_.isRunning);
    EXPECT_FALSE(probe_.scanner());
    const QByteArray log = home_.readLog();
    EXPECT_EQ(log.count("Two-scanner probe started"), 1);
    EXPECT_EQ(log.count("Two-scanner probe stopped"), 1);
    EXPECT_LT(log.indexOf("Scanning stopped"), log.indexOf("Two-scanner probe stopped"));
    EXPECT_TRUE(log.contains("Two-scanner probe: Bluetooth on"));
}

TEST_F(KivoTwoScannerProbeTest, WhileStoppedNothingIsRecordedOrSummarised) {
    probe_.recordPrimary(advert(clock_.now(), -60));
    EXPECT_TRUE(probe_.primaryEvents().empty());
    EXPECT_FALSE(probe_.summary());
}

TEST_F(KivoTwoScannerProbeTest, AnAdvertisementMatchesOnEqualSignalWithin25Milliseconds) {
    struct Case {
        double primaryDelay;
        double primaryRssi;
        int matched;
    };
    for (const Case& c : {Case{0.02, -60, 1}, Case{-0.02, -60, 1}, Case{0.03, -60, 0}, Case{0.02, -61, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.primaryDelay << " s, " << c.primaryRssi << " dBm");
        TestClock clock;
        FakeBluetoothService bluetooth;
        KivoTwoScannerProbe probe(&bluetooth, clock);
        probe.start();
        bluetooth.created.back()->setState(BluetoothState::poweredOn);
        bluetooth.created.back()->discover(testing::kivoUidReport(-60));
        probe.recordPrimary(advert(clock.now() + c.primaryDelay, c.primaryRssi));
        EXPECT_EQ(probe.summary(), QStringLiteral("Two-scanner probe: second=1 primary=1 matched=%1 uniqueToSecond=%2")
                                       .arg(c.matched)
                                       .arg(1 - c.matched));
    }
}

TEST_F(KivoTwoScannerProbeTest, EachSummaryCoversOnlyWhatCameSinceThePreviousOne) {
    startWithRadioOn();
    secondHears(-58);
    clock_.advance(0.005);
    secondHears(-58);
    probe_.recordPrimary(advert(clock_.now(), -58));
    EXPECT_EQ(probe_.summary(), QStringLiteral("Two-scanner probe: second=2 primary=1 matched=2 uniqueToSecond=0"))
        << "one primary advertisement may match several reports of the second scanner";

    clock_.advance(1);
    secondHears(-70);
    EXPECT_EQ(probe_.summary(), QStringLiteral("Two-scanner probe: second=1 primary=0 matched=0 uniqueToSecond=1"));

    probe_.stop();
    probe_.recordPrimary(advert(clock_.now(), -70));
    probe_.start();
    EXPECT_TRUE(probe_.primaryEvents().empty()) << "a new run starts empty";
}

TEST_F(KivoTwoScannerProbeTest, EachSideKeepsItsNewest2000) {
    startWithRadioOn();
    for (int i = 0; i < 2001; ++i) {
        probe_.recordPrimary(advert(clock_.now() + i, -50 - (i % 40)));
        secondHears(-60);
    }
    ASSERT_EQ(probe_.primaryEvents().size(), 2000u);
    EXPECT_EQ(probe_.primaryEvents().front().at, clock_.now() + 1) << "the oldest went";
    EXPECT_EQ(probe_.probeEvents().size(), 2000u);
}

TEST_F(KivoTwoScannerProbeTest, WithoutARadioItRunsAndHearsNothing) {
    KivoTwoScannerProbe deaf(nullptr, clock_);
    deaf.start();
    EXPECT_TRUE(*deaf.isRunning);
    EXPECT_EQ(deaf.summary(), QStringLiteral("Two-scanner probe: second=0 primary=0 matched=0 uniqueToSecond=0"));
}

// The engine hands the probe what it accepted and writes the probe's summary with its minute's advert rates.
class KivoEngineProbeTest : public testing::KivoEngineTest {
protected:
    void SetUp() override {
        KivoEngineTest::SetUp();
        KivoTwoScannerProbe::setShared(&probe_);
    }
    void TearDown() override {
        KivoTwoScannerProbe::setShared(nullptr);
        KivoEngineTest::TearDown();
    }
    FakeBluetoothService probeRadio_;
    KivoTwoScannerProbe probe_{&probeRadio_, loop_.clock()};
};

TEST_F(KivoEngineProbeTest, TheEngineFeedsTheProbeAndLogsItsSummaryOnceAMinute) {
    radioOn();
    pair(kivo(kProbedKivoId));
    probe_.start();
    hear(kProbedKivoId, -60);
    hear(kProbedKivoId, 0);
    hear(kProbedKivoId, -127);
    EXPECT_EQ(probe_.primaryEvents().size(), 1u) << "only signals the engine accepts";

    hearFor(kProbedKivoId, -60, 61);
    const QByteArray log = home_.readLog();
    const auto rates = log.indexOf("Advert rate over");
    const auto summary = log.indexOf("Two-scanner probe: second=0 primary=");
    ASSERT_GE(rates, 0);
    ASSERT_GE(summary, 0);
    EXPECT_LT(rates, summary);
    EXPECT_LT(log.indexOf("Scan diagnostics"), summary);
    EXPECT_TRUE(probe_.primaryEvents().size() < 5u) << "the summary emptied the lists";
}

}  // namespace
}  // namespace plumloft
