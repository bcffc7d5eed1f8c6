#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace plumloft {

// The radio's state, with the codes the logs print. `noAdapter`: this computer has no Bluetooth adapter at all, so
// there is nothing the user could switch on.
enum class BluetoothState : int {
    unknown = 0,
    resetting = 1,
    unsupported = 2,
    unauthorized = 3,
    poweredOff = 4,
    poweredOn = 5,
    noAdapter = 6
};
// Whether this program may use the radio, with the codes the logs print.
enum class BluetoothAuthorization : int { notDetermined = 0, restricted = 1, denied = 2, allowedAlways = 3 };

// One low-energy discovery report: one advertisement or scan response of one peripheral.
struct BluetoothDiscovery {
    // A stable identifier of the peripheral for this process (its address on BlueZ).
    QString peripheralId;
    // Service data by 16-bit service identifier; none when the report carries no service data.
    std::optional<std::map<quint16, QByteArray>> serviceData;
    // The kinds of data the report carries ("ServiceData", "ServiceUUIDs", "LocalName", "IsConnectable", ...).
    QStringList keys;
    double rssi = 0;

    bool operator==(const BluetoothDiscovery&) const = default;
};

// One scanner's view of the radio: its state and a low-energy scan that reports every advertisement, duplicates
// included. Callbacks arrive on the main thread. No connections are ever made.
class BluetoothCentral {
public:
    virtual ~BluetoothCentral() = default;

    virtual BluetoothState state() const = 0;
    // Scans for peripherals advertising one of `services`, or for every peripheral when none are given.
    virtual void scanForPeripherals(const std::optional<std::vector<quint16>>& services) = 0;
    virtual void stopScan() = 0;

    // Set by the owner before the first call.
    std::function<void(BluetoothState)> onStateChanged;
    std::function<void(const BluetoothDiscovery&)> onDiscovery;
};

// The process's Bluetooth: whether it may be used and a new central per scanner.
class BluetoothService {
public:
    virtual ~BluetoothService() = default;
    virtual BluetoothAuthorization authorization() const = 0;
    // None when this machine cannot scan at all.
    virtual std::unique_ptr<BluetoothCentral> createCentral() = 0;
};

}  // namespace plumloft
