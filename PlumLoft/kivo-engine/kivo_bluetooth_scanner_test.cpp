#include "PlumLoft/kivo-engine/kivo_bluetooth_scanner.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "platform/bluetooth/fake_bluetooth.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using testing::FakeBluetoothCentral;
using testing::FakeBluetoothService;

struct RecordingDelegate final : KivoScanDelegate {
    void advertisementReceived(const KivoAdvertisement& advertisement) override { heard.push_back(advertisement); }
    void bluetoothStateChanged(bool isOn) override { states.push_back(isOn); }
    void bluetoothAdapterMissingChanged(bool missing) override { adapterMissing.push_back(missing); }
    std::vector<KivoAdvertisement> heard;
    std::vector<bool> states;
    std::vector<bool> adapterMissing;
};

// An Eddystone-UID frame of the Kivo namespace with instance A1B2C3D4E5F6.
QByteArray uidFrame() {
    return QByteArray::fromHex("00EE00112233445566778899A1B2C3D4E5F60000");
}

BluetoothDiscovery report(const QString& peripheral, std::optional<std::map<quint16, QByteArray>> data, double rssi = -60) {
    BluetoothDiscovery discovery;
    discovery.peripheralId = peripheral;
    discovery.serviceData = std::move(data);
    discovery.keys = {data ? QStringLiteral("ServiceData") : QStringLiteral("IsConnectable")};
    discovery.rssi = rssi;
    return discovery;
}

class KivoBluetoothScannerTest : public ::testing::Test {
protected:
    FakeBluetoothCentral& central() { return *bluetooth_.created.at(0); }
    QByteArray log() const { return home_.readLog(); }

    testing::TemporaryHome home_;
    TestClock clock_;
    FakeBluetoothService bluetooth_;
    RecordingDelegate delegate_;
    KivoBluetoothScanner scanner_{bluetooth_, &delegate_, clock_};
};

TEST_F(KivoBluetoothScannerTest, ACentralIsCreatedOnlyWhenAuthorisedOrAPromptMayAsk) {
    bluetooth_.authorizationValue = BluetoothAuthorization::notDetermined;
    scanner_.startScanning(false);
    EXPECT_TRUE(bluetooth_.created.empty());
    EXPECT_TRUE(scanner_.wantsScanning());
    EXPECT_TRUE(log().contains("Cannot start scanning - Bluetooth not authorized (auth=0)"));

    scanner_.startScanning(true);
    ASSERT_EQ(bluetooth_.created.size(), 1u);
    EXPECT_FALSE(scanner_.isScanning()) << "the radio has not said it is on yet";
    central().setState(BluetoothState::poweredOn);
    EXPECT_TRUE(scanner_.isScanning());
    EXPECT_EQ(central().scans.back(), (std::vector<quint16>{kKivoEddystoneService, kKivoStatusService}));
    EXPECT_EQ(delegate_.states, std::vector<bool>{true});
}

TEST_F(KivoBluetoothScannerTest, AnyStateButPoweredOnStopsTheScanAndPowerOnIssuesItAgain) {
    scanner_.startScanning(false);
    central().setState(BluetoothState::poweredOn);
    for (BluetoothState lost : {BluetoothState::poweredOff, BluetoothState::resetting, BluetoothState::unauthorized}) {
        central().setState(lost);
        EXPECT_FALSE(scanner_.isScanning()) << static_cast<int>(lost);
        EXPECT_FALSE(central().scanning);
        EXPECT_TRUE(scanner_.wantsScanning());
        central().setState(BluetoothState::poweredOn);
        EXPECT_TRUE(scanner_.isScanning()) << "never deaf after " << static_cast<int>(lost);
    }
    EXPECT_EQ(central().scans.size(), 4u);
    EXPECT_EQ(delegate_.states, (std::vector<bool>{true, false, true, false, true, false, true}));

    scanner_.stopScanning();
    central().setState(BluetoothState::poweredOff);
    central().setState(BluetoothState::poweredOn);
    EXPECT_FALSE(scanner_.isScanning()) << "a scan nobody wants stays off";
}

// A computer without an adapter is told apart from one whose Bluetooth is off, so the user is not asked to switch on
// what is not there; an adapter plugged in later is heard again.
TEST_F(KivoBluetoothScannerTest, AMissingAdapterIsReportedOnceAndClearedWhenOneAppears) {
    scanner_.startScanning(false);
    central().setState(BluetoothState::noAdapter);
    central().setState(BluetoothState::noAdapter);
    EXPECT_TRUE(scanner_.adapterMissing());
    EXPECT_FALSE(scanner_.isScanning());
    EXPECT_EQ(delegate_.states, (std::vector<bool>{false, false}));
    central().setState(BluetoothState::poweredOff);
    EXPECT_FALSE(scanner_.adapterMissing()) << "an adapter that is off is there";
    central().setState(BluetoothState::poweredOn);
    EXPECT_TRUE(scanner_.isScanning());
    EXPECT_EQ(delegate_.adapterMissing, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log().contains("No Bluetooth adapter on this computer"));
}

TEST_F(KivoBluetoothScannerTest, AMachineThatCannotScanAtAllCountsAsHavingNoAdapter) {
    bluetooth_.available = false;
    scanner_.startScanning(false);
    EXPECT_TRUE(scanner_.adapterMissing());
    EXPECT_EQ(delegate_.adapterMissing, std::vector<bool>{true});
}

TEST_F(KivoBluetoothScannerTest, ReportsBecomeAdvertisementsAndScanResponsesOfAKnownKivoCount) {
    scanner_.startScanning(false);
    central().setState(BluetoothState::poweredOn);
    central().discover(report(QStringLiteral("P1"), std::map<quint16, QByteArray>{{kKivoEddystoneService, uidFrame()}}));
    central().discover(report(QStringLiteral("P1"), std::nullopt, -62));
    central().discover(report(QStringLiteral("P2"), std::nullopt));
    central().discover(report(QStringLiteral("P3"), std::map<quint16, QByteArray>{{0x180F, QByteArray("x")}}));

    ASSERT_EQ(delegate_.heard.size(), 2u);
    EXPECT_EQ(delegate_.heard[0].kivoId, QStringLiteral("PL-A1B2C3D4E5F6"));
    EXPECT_EQ(delegate_.heard[1].kivoId, QStringLiteral("PL-A1B2C3D4E5F6"));
    EXPECT_EQ(delegate_.heard[1].namespaceText, QStringLiteral("KIV"));
    EXPECT_EQ(delegate_.heard[1].instance, QStringLiteral("A1B2C3D4E5F6"));
    EXPECT_EQ(delegate_.heard[1].rssi, -62);
    EXPECT_EQ(scanner_.diagnostics.callbacks, 2) << "reports of unknown peripherals are not counted";
    EXPECT_EQ(scanner_.diagnostics.summary(),
              QStringLiteral("callbacks=2 kinds{scanResponse=1 uid=1} pairs<60ms=1 keys [IsConnectable]x1 [ServiceData]x1"));
}

TEST_F(KivoBluetoothScannerTest, TheSummaryOfNothingKeepsItsFixedParts) {
    EXPECT_EQ(KivoScanDiagnostics{}.summary(), QStringLiteral("callbacks=0 kinds{} pairs<60ms=0 keys "));
}

TEST(KivoStatusSignalTrackerTest, OnlyEnteringOrLeavingEightIsReported) {
    KivoStatusSignalTracker tracker;
    std::vector<std::pair<int, int>> transitions;
    for (quint8 status : {0, 8, 8, 2, 3}) {
        tracker.observe(QStringLiteral("K"), status,
                        [&](const QString&, quint8 now, quint8 before) { transitions.emplace_back(before, now); });
    }
    EXPECT_EQ(transitions, (std::vector<std::pair<int, int>>{{0, 8}, {8, 2}}));
}

}  // namespace
}  // namespace plumloft
