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

TEST(BlueZTranslationTest, NoAdapterIsPoweredOff) {
    struct Case {
        bool adapter;
        bool powered;
        BluetoothState state;
    };
    for (const Case& c : {Case{false, false, BluetoothState::poweredOff}, Case{false, true, BluetoothState::poweredOff},
                          Case{true, false, BluetoothState::poweredOff}, Case{true, true, BluetoothState::poweredOn}}) {
        EXPECT_EQ(bluetoothStateFor(c.adapter, c.powered), c.state) << c.adapter << c.powered;
    }
}

}  // namespace
}  // namespace plumloft
