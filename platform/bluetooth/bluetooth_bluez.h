#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/bluetooth/bluetooth_central.h"

class QBluetoothDeviceInfo;

namespace plumloft {

// A report of Qt's low-energy discovery as a discovery of ours: the address, the 16-bit service data, the RSSI.
BluetoothDiscovery discoveryFromDeviceInfo(const QBluetoothDeviceInfo& info);
// The radio's state from whether an adapter exists and whether it is powered.
BluetoothState bluetoothStateFor(bool hasAdapter, bool poweredOn);
// BlueZ's objects as its object manager lists them: object path, then interface, then properties.
using BlueZObjects = std::map<QString, std::map<QString, QVariantMap>>;
// The object path of the adapter with this address ("00:1A:7D:DA:71:13", any case); none when BlueZ has no such
// adapter.
std::optional<QString> bluezAdapterPath(const BlueZObjects& objects, const QString& address);

// The one low-energy discovery of the process, shared by its scanners. BlueZ grants each D-Bus client a single
// discovery session per adapter, so a second scanner starting its own would fail, and its stop would end the
// first one's. The hub runs the system's discovery while at least one scanner scans, and hands every report to
// each scanning one through that scanner's own service filter. Main thread.
class BlueZDiscoveryHub {
public:
    using Deliver = std::function<void(const BluetoothDiscovery&)>;
    using Token = int;

    // `start` and `stop` run the system's discovery.
    BlueZDiscoveryHub(std::function<void()> start, std::function<void()> stop);
    BlueZDiscoveryHub(const BlueZDiscoveryHub&) = delete;
    BlueZDiscoveryHub& operator=(const BlueZDiscoveryHub&) = delete;

    // One scanner's scan for `services` (every peripheral when none); reports go to `deliver` until `stop`.
    Token scan(std::optional<std::vector<quint16>> services, Deliver deliver);
    void stop(Token token);
    // A report of the system's discovery; only low-energy devices count.
    void report(const QBluetoothDeviceInfo& info);
    bool isDiscovering() const { return !scans_.empty(); }

private:
    struct Scan {
        std::optional<std::vector<quint16>> services;
        Deliver deliver;
    };
    std::function<void()> start_;
    std::function<void()> stop_;
    std::map<Token, Scan> scans_;
    Token nextToken_ = 1;
};

// The BlueZ radio through Qt Bluetooth. Low-energy discovery runs without a time-out and with BlueZ's duplicate
// reports on, so every advertisement arrives with its RSSI; every central of the service shares it. The filter that
// asks for duplicates goes to the adapter Qt discovers with, after Qt set its own filter at the start, and without
// waiting on the system bus. A machine
// without an adapter is a radio that is powered off, said once.
class BlueZBluetoothService final : public BluetoothService {
public:
    BlueZBluetoothService();
    ~BlueZBluetoothService() override;
    BluetoothAuthorization authorization() const override { return BluetoothAuthorization::allowedAlways; }
    std::unique_ptr<BluetoothCentral> createCentral() override;

    // The adapter and its one discovery, shared by the centrals.
    class Radio;

private:
    std::shared_ptr<Radio> radio_;
};

}  // namespace plumloft
