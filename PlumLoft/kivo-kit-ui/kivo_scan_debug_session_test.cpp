#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include "PlumLoft/kivo-engine/kivo_advert_rate_meter.h"
#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"
#include "PlumLoft/kivo-engine/testing/kivo_radio_reports.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_texts.h"
#include "platform/bluetooth/fake_bluetooth.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "platform/power/power_monitor.h"

namespace plumloft {
namespace {

using testing::FakeBluetoothService;

const QString kDesk = QStringLiteral("PL-A1B2C3D4E5F6");

class KivoScanDebugSessionTest : public ::testing::Test {
protected:
    KivoScanDebugSessionTest() { KivoScanDebugSession::resetScanStoppedByUserForTesting(); }
    ~KivoScanDebugSessionTest() override { KivoScanDebugSession::resetScanStoppedByUserForTesting(); }

    std::unique_ptr<KivoScanDebugSession> newPage() { return std::make_unique<KivoScanDebugSession>(&bluetooth_, nullptr); }
    QByteArray log() const { return home_.readLog(); }

    testing::TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(1'772'449'200.0)};
    FakeBluetoothService bluetooth_;
};

TEST_F(KivoScanDebugSessionTest, ShowingThePageStartsScanningUnlessTheUserStoppedIt) {
    auto page = newPage();
    page->appeared();
    EXPECT_TRUE(*page->isScanning);
    page->stopScanning(true);
    page->disappeared();
    page->appeared();
    EXPECT_FALSE(*page->isScanning) << "the user's stop holds when the page comes back";

    auto another = newPage();
    another->appeared();
    EXPECT_FALSE(*another->isScanning) << "also for a new page of this run";
    another->startScanning();
    another->disappeared();
    another->appeared();
    EXPECT_TRUE(*another->isScanning) << "starting by hand lifted the stop";
    EXPECT_EQ(bluetooth_.created.size(), 2u) << "one scanner per page, kept across stop and start";
}

TEST_F(KivoScanDebugSessionTest, LeavingAlwaysSaysItStoppedAfterTheScannerDid) {
    auto page = newPage();
    page->disappeared();
    EXPECT_EQ(log().count("Kivo scan debug: stopped scanning"), 1) << "also when nothing was scanning";

    page->appeared();
    bluetooth_.created.back()->setState(BluetoothState::poweredOn);
    page->disappeared();
    const QByteArray text = log();
    EXPECT_TRUE(text.contains("Kivo scan debug: started scanning"));
    const auto scannerStopped = text.indexOf("Scanning stopped");
    ASSERT_GE(scannerStopped, 0);
    EXPECT_LT(scannerStopped, text.lastIndexOf("Kivo scan debug: stopped scanning"));
    EXPECT_FALSE(bluetooth_.created.back()->scanning);
}

TEST_F(KivoScanDebugSessionTest, WhatThePagesScannerHearsReachesItsMeter) {
    auto page = newPage();
    page->appeared();
    auto& radio = *bluetooth_.created.back();
    radio.setState(BluetoothState::poweredOn);
    radio.discover(testing::kivoUidReport(-57));
    loop_.advance(0.5);
    radio.discover(testing::kivoUidReport(-59));
    loop_.runUntilIdle();
    ASSERT_TRUE(page->meter().stats->contains(kDesk));
    EXPECT_EQ(page->meter().stats->at(kDesk).totalSamples, 2);
    EXPECT_TRUE(*page->meter().bluetoothEnabled);

    NotificationCenter::defaultCenter().post(QString::fromLatin1(kSystemWillSleepNotification));
    EXPECT_EQ(page->meter().sleepCount(), 1);
}

// With no engine in the process the page's scanner is the probe's primary one, and each minute in which the page
// heard a Kivo brings a comparison, on the probe (for the page) and in the log.
TEST_F(KivoScanDebugSessionTest, WithoutAnEngineThePageComparesWithTheProbeEachMinute) {
    KivoScanDebugSession::setComparesWithProbe(true);
    const auto reset = qScopeGuard([] { KivoScanDebugSession::setComparesWithProbe(false); });
    KivoTwoScannerProbe probe(&bluetooth_, loop_.clock());
    KivoScanDebugSession page(&bluetooth_, &probe);
    page.appeared();
    auto& pageRadio = *bluetooth_.created.back();
    probe.start();
    auto& probeRadio = *bluetooth_.created.back();
    pageRadio.setState(BluetoothState::poweredOn);
    probeRadio.setState(BluetoothState::poweredOn);
    loop_.runUntilIdle();

    pageRadio.discover(testing::kivoUidReport(-57));
    probeRadio.discover(testing::kivoUidReport(-57));
    probeRadio.discover(testing::kivoUidReport(-70));
    loop_.runUntilIdle();
    EXPECT_EQ(page.meter().stats->at(kDesk).totalSamples, 1) << "the meter still hears the page's scanner";
    EXPECT_FALSE(probe.lastSummary.get());
    loop_.advance(KivoScanDebugSession::kProbeComparisonPeriod);
    const QString expected = QStringLiteral("Two-scanner probe: second=2 primary=1 matched=1 uniqueToSecond=1");
    EXPECT_EQ(probe.lastSummary.get(), expected);
    EXPECT_TRUE(log().contains(expected.toUtf8()));

    // A minute in which the page heard nothing brings no comparison, as with the engine.
    probeRadio.discover(testing::kivoUidReport(-61));
    loop_.advance(KivoScanDebugSession::kProbeComparisonPeriod);
    EXPECT_EQ(probe.lastSummary.get(), expected);
    EXPECT_EQ(probe.probeEvents().size(), 1u);
}

TEST_F(KivoScanDebugSessionTest, CopyingPutsTheReportOnThePasteboardAndConfirmsForASecondAndAHalf) {
    FakePasteboard pasteboard;
    auto page = newPage();
    page->meter().captureLabel.set(QStringLiteral("desk"));
    page->copyReport();
    EXPECT_EQ(pasteboard.string(), page->meter().report());
    EXPECT_EQ(pasteboard.clears(), 1);
    EXPECT_TRUE(*page->copiedConfirmation);
    loop_.advance(1.0);
    page->copyReport();
    loop_.advance(0.5);
    EXPECT_FALSE(*page->copiedConfirmation) << "the first copy's reset still comes 1.5 s after it";
    loop_.advance(1.0);
    page->copyReport();
    loop_.advance(1.49);
    EXPECT_TRUE(*page->copiedConfirmation);
    loop_.advance(0.02);
    EXPECT_FALSE(*page->copiedConfirmation);
}

TEST(KivoScanDebugTextsTest, ElapsedAndGapLines) {
    const Date start = Date::fromSecondsSince1970(1000);
    EXPECT_EQ(kivoScanElapsedText(start + 42.9, start, 0), QStringLiteral("Elapsed 42s"));
    EXPECT_EQ(kivoScanElapsedText(start + 600, start, 2), QStringLiteral("Elapsed 600s  \u00B7  2 sleep/wake cycles"));
    EXPECT_EQ(kivoScanElapsedText(start + 5, start, 1), QStringLiteral("Elapsed 5s  \u00B7  1 sleep/wake cycles"));

    KivoAdvertStats stats;
    stats.longestGap = 3.24;
    EXPECT_EQ(kivoScanGapText(stats), QStringLiteral("longest radio gap 3.2s"));
    stats.longestSleepSpanningGap = 95.4;
    EXPECT_EQ(kivoScanGapText(stats), QStringLiteral("longest radio gap 3.2s  \u00B7  longest sleep-spanning gap 95s"));
}

TEST(KivoScanDebugTextsTest, SessionRateNeedsTwoSamplesOverASecond) {
    struct Case {
        qint64 samples;
        double span;
        QString text;
    };
    for (const Case& c : {Case{1, 10, QStringLiteral("\u2014")}, Case{11, 10, QStringLiteral("1.00 Hz")},
                          Case{30, 0.9, QStringLiteral("\u2014")}}) {
        KivoAdvertStats stats;
        stats.totalSamples = c.samples;
        stats.firstSeen = Date::fromSecondsSince1970(100);
        stats.lastSeen = stats.firstSeen + c.span;
        EXPECT_EQ(kivoScanValueText(stats.sessionRate(), "%.2f Hz"), c.text) << c.samples << " over " << c.span;
    }
}

TEST(KivoScanDebugTextsTest, TheChartedKivoIsTheChosenOneWhileHeardElseTheStrongest) {
    std::map<QString, KivoAdvertStats> stats;
    stats[QStringLiteral("PL-1")].lastRSSI = -60;
    stats[QStringLiteral("PL-2")].lastRSSI = -48;
    stats[QStringLiteral("PL-3")].lastRSSI = -48;
    std::map<QString, std::vector<KivoSignalPoint>> history{{QStringLiteral("PL-1"), {}}, {QStringLiteral("PL-2"), {}}};
    EXPECT_EQ(kivoScanChartedKivoId(std::nullopt, stats, history), QStringLiteral("PL-2")) << "first of the strongest";
    EXPECT_EQ(kivoScanChartedKivoId(QStringLiteral("PL-1"), stats, history), QStringLiteral("PL-1"));
    EXPECT_EQ(kivoScanChartedKivoId(QStringLiteral("PL-9"), stats, history), QStringLiteral("PL-2"))
        << "a choice no longer heard falls back without being forgotten";
    EXPECT_EQ(kivoScanChartedKivoId(std::nullopt, {}, {}), std::nullopt);
}

TEST(KivoScanDebugTextsTest, DistancesAreCappedAndTheAxisLeavesRoomAbove) {
    EXPECT_EQ(kivoScanPlottedDistance(0), 40) << "no reading plots at the cap";
    EXPECT_EQ(kivoScanPlottedDistance(-120), 40);
    EXPECT_NEAR(kivoScanPlottedDistance(-57.2), 1.0, 0.01);

    const auto points = [](std::vector<double> rssis) {
        std::vector<KivoSignalPoint> made;
        for (double rssi : rssis) {
            made.push_back(KivoSignalPoint{QString(), Date(), rssi, std::nullopt});
        }
        return made;
    };
    // 1 m is -57.2 dBm, 10 m about -80.6 dBm.
    EXPECT_EQ(kivoScanDistanceAxisTop({}), 6.0);
    EXPECT_EQ(kivoScanDistanceAxisTop(points({-57.2, -57.2})), 2.0);
    EXPECT_NEAR(kivoScanDistanceAxisTop(points({-57.2, -80.605})), 12.0, 0.05);
    EXPECT_EQ(kivoScanDistanceAxisTop(points({-60, 0})), 48.0);
}

}  // namespace
}  // namespace plumloft
