#include "platform/bluetooth/bluetooth_bluez.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>

#include "platform/foundation/text_logger.h"

namespace plumloft {

BluetoothDiscovery discoveryFromDeviceInfo(const QBluetoothDeviceInfo& info) {
    BluetoothDiscovery discovery;
    discovery.peripheralId =
        info.address().isNull() ? info.deviceUuid().toString(QUuid::WithoutBraces).toUpper() : info.address().toString();
    discovery.rssi = info.rssi();
    const auto data = info.serviceData();
    if (!data.isEmpty()) {
        std::map<quint16, QByteArray> services;
        for (auto it = data.cbegin(); it != data.cend(); ++it) {
            bool ok = false;
            const quint16 shortId = it.key().toUInt16(&ok);
            if (ok) {
                services[shortId] = it.value();
            }
        }
        if (!services.empty()) {
            discovery.serviceData = std::move(services);
            discovery.keys << QStringLiteral("ServiceData");
        }
    }
    if (!info.serviceUuids().isEmpty()) {
        discovery.keys << QStringLiteral("ServiceUUIDs");
    }
    if (!info.name().isEmpty()) {
        discovery.keys << QStringLiteral("LocalName");
    }
    return discovery;
}

BluetoothState bluetoothStateFor(bool hasAdapter, bool poweredOn) {
    if (!hasAdapter) {
        return BluetoothState::poweredOff;
    }
    return poweredOn ? BluetoothState::poweredOn : BluetoothState::poweredOff;
}

namespace {

// Asks BlueZ to report every advertisement, not only the first of each device, for low-energy discovery.
void requestDuplicateReports(const QString& adapterPath) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.bluez"), adapterPath, QStringLiteral("org.bluez.Adapter1"), QStringLiteral("SetDiscoveryFilter"));
    QVariantMap filter{{QStringLiteral("Transport"), QStringLiteral("le")}, {QStringLiteral("DuplicateData"), true}};
    call << filter;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 2000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        log(LogCategory::KIVO, QStringLiteral("BlueZ discovery filter not set: %1").arg(reply.errorMessage()));
    }
}

class BlueZCentral final : public BluetoothCentral {
public:
    BlueZCentral() {
        const auto adapters = QBluetoothLocalDevice::allDevices();
        if (!adapters.isEmpty()) {
            local_ = std::make_unique<QBluetoothLocalDevice>(adapters.first().address());
            adapterIndex_ = 0;
            QObject::connect(local_.get(), &QBluetoothLocalDevice::hostModeStateChanged, &context_,
                             [this](QBluetoothLocalDevice::HostMode) { updateState(); });
        } else {
            log(LogCategory::KIVO, QStringLiteral("No Bluetooth adapter; Bluetooth counts as off"));
        }
        state_ = currentState();
        // The first state arrives after creation, as the system's radio reports it.
        QTimer::singleShot(0, &context_, [this] {
            if (onStateChanged) {
                onStateChanged(state_);
            }
        });
    }

    BluetoothState state() const override { return state_; }

    void scanForPeripherals(const std::optional<std::vector<quint16>>& services) override {
        services_ = services;
        if (!local_) {
            return;
        }
        requestDuplicateReports(QStringLiteral("/org/bluez/hci%1").arg(adapterIndex_));
        agent_ = std::make_unique<QBluetoothDeviceDiscoveryAgent>(local_->address());
        agent_->setLowEnergyDiscoveryTimeout(0);
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &context_,
                         [this](const QBluetoothDeviceInfo& info) { report(info); });
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, &context_,
                         [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { report(info); });
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, &context_,
                         [this](QBluetoothDeviceDiscoveryAgent::Error) {
                             log(LogCategory::KIVO, QStringLiteral("Bluetooth discovery failed: %1").arg(agent_->errorString()));
                         });
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    void stopScan() override {
        if (agent_) {
            agent_->stop();
            agent_.reset();
        }
    }

private:
    BluetoothState currentState() const {
        return bluetoothStateFor(local_ && local_->isValid(),
                                 local_ && local_->hostMode() != QBluetoothLocalDevice::HostPoweredOff);
    }

    void updateState() {
        const BluetoothState state = currentState();
        if (state == state_) {
            return;
        }
        state_ = state;
        if (onStateChanged) {
            onStateChanged(state);
        }
    }

    void report(const QBluetoothDeviceInfo& info) {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration) || !onDiscovery) {
            return;
        }
        BluetoothDiscovery discovery = discoveryFromDeviceInfo(info);
        // Qt's discovery cannot filter by service, so the filter is applied here as the system's would.
        if (services_ && discovery.serviceData) {
            const bool wanted = std::any_of(services_->begin(), services_->end(),
                                            [&](quint16 service) { return discovery.serviceData->contains(service); });
            if (!wanted) {
                return;
            }
        }
        onDiscovery(discovery);
    }

    QObject context_;
    std::unique_ptr<QBluetoothLocalDevice> local_;
    int adapterIndex_ = 0;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> agent_;
    std::optional<std::vector<quint16>> services_;
    BluetoothState state_ = BluetoothState::unknown;
};

}  // namespace

std::unique_ptr<BluetoothCentral> BlueZBluetoothService::createCentral() {
    return std::make_unique<BlueZCentral>();
}

}  // namespace plumloft
