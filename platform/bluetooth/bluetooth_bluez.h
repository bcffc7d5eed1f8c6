#pragma once

#include <memory>

#include "platform/bluetooth/bluetooth_central.h"

class QBluetoothDeviceInfo;

namespace plumloft {

// A report of Qt's low-energy discovery as a discovery of ours: the address, the 16-bit service data, the RSSI.
BluetoothDiscovery discoveryFromDeviceInfo(const QBluetoothDeviceInfo& info);
// The radio's state from whether an adapter exists and whether it is powered.
BluetoothState bluetoothStateFor(bool hasAdapter, bool poweredOn);

// The BlueZ radio through Qt Bluetooth. Low-energy discovery runs without a time-out and with BlueZ's duplicate
// reports on, so every advertisement arrives with its RSSI. A machine without an adapter is a radio that is
// powered off, said once.
class BlueZBluetoothService final : public BluetoothService {
public:
    BluetoothAuthorization authorization() const override { return BluetoothAuthorization::allowedAlways; }
    std::unique_ptr<BluetoothCentral> createCentral() override;
};

}  // namespace plumloft
