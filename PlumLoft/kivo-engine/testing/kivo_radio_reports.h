#pragma once

#include <QByteArray>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "platform/bluetooth/bluetooth_central.h"

namespace plumloft::testing {

// What a radio reports of the Kivo PL-A1B2C3D4E5F6: its Eddystone-UID frame, heard at `rssi`.
inline BluetoothDiscovery kivoUidReport(double rssi) {
    BluetoothDiscovery discovery;
    discovery.peripheralId = QStringLiteral("C0:FF:EE:00:00:01");
    discovery.serviceData =
        std::map<quint16, QByteArray>{{kKivoEddystoneService, QByteArray::fromHex("00EE00112233445566778899A1B2C3D4E5F60000")}};
    discovery.keys = {QStringLiteral("ServiceData")};
    discovery.rssi = rssi;
    return discovery;
}

}  // namespace plumloft::testing
