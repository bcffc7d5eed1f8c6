#include "platform/bluetooth/bluetooth_bluez.h"

#include <gtest/gtest.h>

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>

namespace plumloft {
namespace {

QBluetoothDeviceInfo leDevice(const char* address) {
    QBluetoothDeviceInfo info(QBluetoothAddress(QString::fromLatin1(address)), QStringLiteral("Kivo"), 0);
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    return info;
}

TEST(BlueZTranslationTest, ServiceDataAndRssiBecomeADiscovery) {
    QBluetoothDeviceInfo info = leDevice("C0:FF:EE:00:00:01");
    info.setRssi(-61);
    info.setServiceData(QBluetoothUuid(quint16(0xFEAA)), QByteArray::fromHex("00EE0011"));
    info.setServiceData(QBluetoothUuid(quint16(0xA10F)), QByteArray::fromHex("0102"));
    // A 128-bit identifier has no 16-bit form and is left out.
    info.setServiceData(QBluetoothUuid(QStringLiteral("{6e400001-b5a3-f393-e0a9-e50e24dcca9e}")), QByteArray("x"));

    const BluetoothDiscovery discovery = discoveryFromDeviceInfo(info);
    EXPECT_EQ(discovery.peripheralId, QStringLiteral("C0:FF:EE:00:00:01"));
    EXPECT_EQ(discovery.rssi, -61);
    ASSERT_TRUE(discovery.serviceData);
    EXPECT_EQ(*discovery.serviceData,
              (std::map<quint16, QByteArray>{{0xFEAA, QByteArray::fromHex("00EE0011")}, {0xA10F, QByteArray::fromHex("0102")}}));
    EXPECT_TRUE(discovery.keys.contains(QStringLiteral("ServiceData")));
    EXPECT_TRUE(discovery.keys.contains(QStringLiteral("LocalName")));
}

TEST(BlueZTranslationTest, AnRssiUpdateWithoutServiceDataIsAScanResponse) {
    QBluetoothDeviceInfo info = leDevice("C0:FF:EE:00:00:02");
    info.setRssi(-75);
    const BluetoothDiscovery discovery = discoveryFromDeviceInfo(info);
    EXPECT_EQ(discovery.rssi, -75);
    EXPECT_FALSE(discovery.serviceData);
    EXPECT_FALSE(discovery.keys.contains(QStringLiteral("ServiceData")));
}

TEST(BlueZTranslationTest, NoAdapterIsSaidAsSuchNotAsPoweredOff) {
    struct Case {
        bool adapter;
        bool powered;
        BluetoothState state;
    };
    for (const Case& c : {Case{false, false, BluetoothState::noAdapter}, Case{false, true, BluetoothState::noAdapter},
                          Case{true, false, BluetoothState::poweredOff}, Case{true, true, BluetoothState::poweredOn}}) {
        EXPECT_EQ(bluetoothStateFor(c.adapter, c.powered), c.state) << c.adapter << c.powered;
    }
}

TEST(BlueZTranslationTest, TheDiscoveryFilterGoesToTheAdapterWithTheChosenAddress) {
    const auto adapter = [](const char* address) {
        return std::map<QString, QVariantMap>{{QStringLiteral("org.bluez.Adapter1"), {{QStringLiteral("Address"), address}}},
                                              {QStringLiteral("org.freedesktop.DBus.Properties"), {}}};
    };
    const BlueZObjects objects{
        {QStringLiteral("/org/bluez"), {{QStringLiteral("org.bluez.AgentManager1"), {}}}},
        {QStringLiteral("/org/bluez/hci0"), adapter("00:1A:7D:DA:71:13")},
        {QStringLiteral("/org/bluez/hci1"), adapter("5C:F3:70:8B:12:04")},
        // A device that shares an adapter's address is not an adapter.
        {QStringLiteral("/org/bluez/hci0/dev_11_22_33_44_55_66"),
         {{QStringLiteral("org.bluez.Device1"), {{QStringLiteral("Address"), QStringLiteral("11:22:33:44:55:66")}}}}},
    };
    const struct {
        const char* address;
        std::optional<QString> path;
    } cases[] = {
        {"5C:F3:70:8B:12:04", QStringLiteral("/org/bluez/hci1")},
        {"00:1a:7d:da:71:13", QStringLiteral("/org/bluez/hci0")},
        {"11:22:33:44:55:66", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bluezAdapterPath(objects, QString::fromLatin1(c.address)), c.path) << c.address;
    }
}

QBluetoothDeviceInfo kivoReport(const char* address, quint16 service, double rssi) {
    QBluetoothDeviceInfo info = leDevice(address);
    info.setRssi(static_cast<qint16>(rssi));
    info.setServiceData(QBluetoothUuid(service), QByteArray::fromHex("00EE0011"));
    return info;
}

struct Hub {
    int starts = 0;
    int stops = 0;
    BlueZDiscoveryHub hub{[this] { ++starts; }, [this] { ++stops; }};
};

TEST(BlueZDiscoveryHubTest, TwoScannersShareOneDiscoveryThatEndsWithTheLastScan) {
    Hub h;
    std::vector<double> engine;
    std::vector<double> probe;
    const auto first =
        h.hub.scan(std::vector<quint16>{0xFEAA, 0xA10F}, [&](const BluetoothDiscovery& d) { engine.push_back(d.rssi); });
    const auto second =
        h.hub.scan(std::vector<quint16>{0xFEAA, 0xA10F}, [&](const BluetoothDiscovery& d) { probe.push_back(d.rssi); });
    EXPECT_EQ(h.starts, 1) << "BlueZ gives one client a single discovery session";

    h.hub.report(kivoReport("C0:FF:EE:00:00:01", 0xFEAA, -58));
    EXPECT_EQ(engine, std::vector<double>{-58});
    EXPECT_EQ(probe, std::vector<double>{-58});

    h.hub.stop(second);
    EXPECT_EQ(h.stops, 0) << "the probe's stop leaves the engine's scan running";
    h.hub.report(kivoReport("C0:FF:EE:00:00:01", 0xA10F, -61));
    EXPECT_EQ(engine, (std::vector<double>{-58, -61}));
    EXPECT_EQ(probe, std::vector<double>{-58});

    h.hub.stop(first);
    h.hub.stop(first);
    EXPECT_EQ(h.stops, 1);
    h.hub.report(kivoReport("C0:FF:EE:00:00:01", 0xFEAA, -60));
    EXPECT_EQ(engine.size(), 2u);
    h.hub.scan(std::nullopt, [](const BluetoothDiscovery&) {});
    EXPECT_EQ(h.starts, 2) << "a later scan starts the discovery again";
}

TEST(BlueZDiscoveryHubTest, EachScanAppliesItsOwnServiceFilter) {
    Hub h;
    std::vector<QString> filtered;
    std::vector<QString> everything;
    h.hub.scan(std::vector<quint16>{0xFEAA}, [&](const BluetoothDiscovery& d) { filtered.push_back(d.peripheralId); });
    h.hub.scan(std::nullopt, [&](const BluetoothDiscovery& d) { everything.push_back(d.peripheralId); });

    h.hub.report(kivoReport("C0:FF:EE:00:00:01", 0xFEAA, -60));
    h.hub.report(kivoReport("C0:FF:EE:00:00:02", 0x180F, -60));
    h.hub.report(leDevice("C0:FF:EE:00:00:03"));  // a scan response: no service data
    QBluetoothDeviceInfo classic(QBluetoothAddress(QStringLiteral("C0:FF:EE:00:00:04")), QStringLiteral("Speaker"), 0);
    classic.setCoreConfigurations(QBluetoothDeviceInfo::BaseRateCoreConfiguration);
    h.hub.report(classic);

    EXPECT_EQ(filtered, (std::vector<QString>{QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("C0:FF:EE:00:00:03")}));
    EXPECT_EQ(everything, (std::vector<QString>{QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("C0:FF:EE:00:00:02"),
                                                QStringLiteral("C0:FF:EE:00:00:03")}));
}

TEST(BlueZDiscoveryHubTest, AScanStoppedWhileAReportIsHandedOutGetsNoMore) {
    Hub h;
    std::optional<BlueZDiscoveryHub::Token> later;
    int laterHeard = 0;
    h.hub.scan(std::nullopt, [&](const BluetoothDiscovery&) {
        if (later) {
            h.hub.stop(*later);
        }
    });
    later = h.hub.scan(std::nullopt, [&](const BluetoothDiscovery&) { ++laterHeard; });
    h.hub.report(kivoReport("C0:FF:EE:00:00:01", 0xFEAA, -60));
    EXPECT_EQ(laterHeard, 0);
    EXPECT_TRUE(h.hub.isDiscovering());
}

}  // namespace
}  // namespace plumloft
