#include "platform/bluetooth/bluetooth_replay.h"

#include <gtest/gtest.h>

#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

const QByteArray kRecording = R"(# a Kivo in the room, then the radio goes off
{"at": 0, "state": "poweredOn"}
{"at": 1, "peripheral": "P1", "rssi": -60, "serviceData": {"FEAA": "00ee00112233445566778899a1b2c3d4e5f60000"}}
{"at": 1.5, "peripheral": "P1", "rssi": -61}
{"at": 2, "peripheral": "P2", "rssi": -70, "serviceData": {"180F": "64"}}
{"at": 3, "state": "poweredOff"}
{"at": 4, "peripheral": "P1", "rssi": -60, "serviceData": {"FEAA": "00"}}
)";

TEST(BluetoothRecordingTest, ParsesStatesDiscoveriesAndLoops) {
    const auto recording = parseBluetoothRecording(kRecording + QByteArray("{\"loop\": 2}\n"));
    ASSERT_TRUE(recording);
    ASSERT_EQ(recording->events.size(), 6u);
    EXPECT_EQ(recording->events[0].state, BluetoothState::poweredOn);
    EXPECT_EQ(recording->events[1].discovery.serviceData->at(0xFEAA).size(), 20);
    EXPECT_FALSE(recording->events[2].discovery.serviceData);
    EXPECT_EQ(recording->loopAfter, 2);
}

// A recording can stand for a computer without an adapter, so the screens that say so can be shown on any machine.
TEST(BluetoothRecordingTest, ARadioWithoutAnAdapterCanBeRecorded) {
    const auto recording = parseBluetoothRecording(R"({"at": 0, "state": "noAdapter"})");
    ASSERT_TRUE(recording);
    ASSERT_EQ(recording->events.size(), 1u);
    EXPECT_EQ(recording->events[0].state, BluetoothState::noAdapter);
}

TEST(BluetoothRecordingTest, ABadLineIsNamed) {
    const char* bad[] = {
        "{\"at\": 1, \"rssi\": -60}",
        "{\"at\": 1, \"peripheral\": \"P\", \"rssi\": \"loud\"}",
        "{\"at\": 1, \"peripheral\": \"P\", \"rssi\": -60, \"serviceData\": {\"FEAA\": \"0\"}}",
        "{\"at\": 1, \"peripheral\": \"P\", \"rssi\": -60, \"serviceData\": {\"12345\": \"00\"}}",
        "{\"at\": -1, \"state\": \"poweredOn\"}",
        "{\"at\": 1, \"state\": \"sideways\"}",
        "not json",
    };
    for (const char* line : bad) {
        QString error;
        EXPECT_FALSE(parseBluetoothRecording(QByteArray("\n") + line, &error)) << line;
        EXPECT_TRUE(error.startsWith(QStringLiteral("line 2:"))) << error.toStdString();
    }
}

TEST(BluetoothReplayTest, PlaysWhatAFilteredScanWouldHearAndStopsWithTheRadio) {
    ManualRunLoop loop;
    BluetoothReplayService service(*parseBluetoothRecording(kRecording), loop);
    auto central = service.createCentral();
    std::vector<BluetoothState> states;
    std::vector<QString> heard;
    central->onStateChanged = [&](BluetoothState state) {
        states.push_back(state);
        if (state == BluetoothState::poweredOn) {
            central->scanForPeripherals(std::vector<quint16>{0xFEAA, 0xA10F});
        }
    };
    central->onDiscovery = [&](const BluetoothDiscovery& d) { heard.push_back(d.peripheralId + QString::number(d.rssi)); };
    loop.advance(10);
    EXPECT_EQ(states, (std::vector<BluetoothState>{BluetoothState::poweredOn, BluetoothState::poweredOff}));
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("P1-60"), QStringLiteral("P1-61")}))
        << "another service is filtered out; nothing is heard after power-off";
}

TEST(BluetoothReplayTest, ALoopRepeatsWhatIsHeardButNotTheRadiosStates) {
    ManualRunLoop loop;
    BluetoothReplayService service(*parseBluetoothRecording("{\"at\": 0, \"state\": \"poweredOn\"}\n"
                                                            "{\"at\": 1, \"peripheral\": \"P1\", \"rssi\": -60}\n"
                                                            "{\"loop\": 1}\n"),
                                   loop);
    auto central = service.createCentral();
    int states = 0;
    int heard = 0;
    central->onStateChanged = [&](BluetoothState) {
        ++states;
        central->scanForPeripherals(std::nullopt);
    };
    central->onDiscovery = [&](const BluetoothDiscovery&) { ++heard; };
    loop.advance(10.5);
    EXPECT_EQ(states, 1);
    EXPECT_EQ(heard, 5);
}

TEST(BluetoothReplayTest, ALoopingRecordingWithoutStatesKeepsPlaying) {
    ManualRunLoop loop;
    BluetoothReplayService service(
        *parseBluetoothRecording("{\"at\": 0.5, \"peripheral\": \"P1\", \"rssi\": -60}\n{\"loop\": 0.5}\n"), loop);
    auto central = service.createCentral();
    int heard = 0;
    central->onStateChanged = [&](BluetoothState state) {
        ASSERT_EQ(state, BluetoothState::poweredOn);
        central->scanForPeripherals(std::nullopt);
    };
    central->onDiscovery = [&](const BluetoothDiscovery&) { ++heard; };
    loop.advance(10.2);
    EXPECT_EQ(heard, 10);
}

}  // namespace
}  // namespace plumloft
