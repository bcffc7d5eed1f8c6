#pragma once

#include <vector>

#include "platform/bluetooth/bluetooth_central.h"

namespace plumloft::testing {

// A radio a test drives: it sets the state, delivers discoveries and reads what the scanner asked for.
class FakeBluetoothCentral final : public BluetoothCentral {
public:
    BluetoothState state() const override { return state_; }
    void scanForPeripherals(const std::optional<std::vector<quint16>>& services) override {
        scanning = true;
        scans.push_back(services);
    }
    void stopScan() override {
        scanning = false;
        ++stops;
    }

    void setState(BluetoothState state) {
        state_ = state;
        if (onStateChanged) {
            onStateChanged(state);
        }
    }
    void discover(const BluetoothDiscovery& discovery) {
        if (onDiscovery) {
            onDiscovery(discovery);
        }
    }

    bool scanning = false;
    std::vector<std::optional<std::vector<quint16>>> scans;
    int stops = 0;

private:
    BluetoothState state_ = BluetoothState::unknown;
};

// Hands out one fake central; the test keeps the pointer to drive it.
class FakeBluetoothService final : public BluetoothService {
public:
    BluetoothAuthorization authorization() const override { return authorizationValue; }
    std::unique_ptr<BluetoothCentral> createCentral() override {
        if (!available) {
            return nullptr;
        }
        auto central = std::make_unique<FakeBluetoothCentral>();
        created.push_back(central.get());
        return central;
    }

    BluetoothAuthorization authorizationValue = BluetoothAuthorization::allowedAlways;
    bool available = true;
    // Not owned: the scanner that asked owns each.
    std::vector<FakeBluetoothCentral*> created;
};

}  // namespace plumloft::testing
