#include "platform/bluetooth/bluetooth_bluez.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QTimer>
#include <algorithm>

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
        return BluetoothState::noAdapter;
    }
    return poweredOn ? BluetoothState::poweredOn : BluetoothState::poweredOff;
}

std::optional<QString> bluezAdapterPath(const BlueZObjects& objects, const QString& address) {
    for (const auto& [path, interfaces] : objects) {
        const auto adapter = interfaces.find(QStringLiteral("org.bluez.Adapter1"));
        if (adapter != interfaces.end() &&
            adapter->second.value(QStringLiteral("Address")).toString().compare(address, Qt::CaseInsensitive) == 0) {
            return path;
        }
    }
    return std::nullopt;
}

BlueZDiscoveryHub::BlueZDiscoveryHub(std::function<void()> start, std::function<void()> stop)
    : start_(std::move(start)), stop_(std::move(stop)) {}

BlueZDiscoveryHub::Token BlueZDiscoveryHub::scan(std::optional<std::vector<quint16>> services, Deliver deliver) {
    const bool first = scans_.empty();
    const Token token = nextToken_++;
    scans_[token] = Scan{std::move(services), std::move(deliver)};
    if (first) {
        start_();
    }
    return token;
}

void BlueZDiscoveryHub::stop(Token token) {
    if (scans_.erase(token) > 0 && scans_.empty()) {
        stop_();
    }
}

void BlueZDiscoveryHub::report(const QBluetoothDeviceInfo& info) {
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration) || scans_.empty()) {
        return;
    }
    const BluetoothDiscovery discovery = discoveryFromDeviceInfo(info);
    // A delivery may stop a scan (or start one): walk a copy of the tokens and skip the ones gone meanwhile.
    std::vector<Token> tokens;
    for (const auto& [token, scan] : scans_) {
        tokens.push_back(token);
    }
    for (const Token token : tokens) {
        const auto scan = scans_.find(token);
        if (scan == scans_.end()) {
            continue;
        }
        // Qt's discovery cannot filter by service, so each scan's filter is applied here as the system's would.
        // A report without service data (a scan response) passes: the scanner knows whose it is.
        const auto& services = scan->second.services;
        if (services && discovery.serviceData && std::none_of(services->begin(), services->end(), [&](quint16 service) {
                return discovery.serviceData->contains(service);
            })) {
            continue;
        }
        const Deliver deliver = scan->second.deliver;
        deliver(discovery);
    }
}

namespace {

// BlueZ answers within milliseconds; a bus that does not is logged, and discovery runs on without duplicates.
constexpr int kBusTimeoutMs = 2000;

QDBusMessage bluezCall(const QString& path, const QString& interface, const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
}

// Runs `call` on the system bus and hands its reply to `done` on `context`'s thread, unless `context` went first.
void callAsync(const QDBusMessage& call, QObject* context, std::function<void(const QDBusMessage&)> done) {
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call, kBusTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

BlueZObjects managedObjects(const QDBusMessage& reply) {
    using Listed = QMap<QDBusObjectPath, QMap<QString, QVariantMap>>;
    const Listed listed = qdbus_cast<Listed>(reply.arguments().value(0).value<QDBusArgument>());
    BlueZObjects objects;
    for (auto object = listed.cbegin(); object != listed.cend(); ++object) {
        auto& interfaces = objects[object.key().path()];
        for (auto interface = object.value().cbegin(); interface != object.value().cend(); ++interface) {
            interfaces[interface.key()] = interface.value();
        }
    }
    return objects;
}

}  // namespace

// The adapter and its one discovery agent, shared by the service's centrals.
class BlueZBluetoothService::Radio {
public:
    Radio() : hub_([this] { startDiscovery(); }, [this] { stopDiscovery(); }) {
        const auto adapters = QBluetoothLocalDevice::allDevices();
        if (adapters.isEmpty()) {
            log(LogCategory::KIVO, QStringLiteral("No Bluetooth adapter; Bluetooth counts as off"));
        } else {
            adapter_ = adapters.first().address();
        }
    }

    const std::optional<QBluetoothAddress>& adapter() const { return adapter_; }
    BlueZDiscoveryHub& hub() { return hub_; }

private:
    void startDiscovery() {
        if (!adapter_) {
            return;
        }
        agent_ = std::make_unique<QBluetoothDeviceDiscoveryAgent>(*adapter_);
        agent_->setLowEnergyDiscoveryTimeout(0);
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &context_,
                         [this](const QBluetoothDeviceInfo& info) { hub_.report(info); });
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, &context_,
                         [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { hub_.report(info); });
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, &context_,
                         [this](QBluetoothDeviceDiscoveryAgent::Error) {
                             log(LogCategory::KIVO, QStringLiteral("Bluetooth discovery failed: %1").arg(agent_->errorString()));
                         });
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        // Qt sets a discovery filter of its own as it starts; ours follows it on the same bus, so it stands.
        requestDuplicateReports(++discovery_);
    }

    // Asks BlueZ to report every advertisement, not only the first of each device, on the adapter discovering.
    void requestDuplicateReports(int discovery) {
        const QString address = adapter_->toString();
        const auto current = [this, discovery] { return agent_ && discovery == discovery_; };
        callAsync(
            bluezCall(QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                      QStringLiteral("GetManagedObjects")),
            &context_, [this, address, current](const QDBusMessage& listed) {
                if (!current()) {
                    return;
                }
                if (listed.type() == QDBusMessage::ErrorMessage) {
                    log(LogCategory::KIVO, QStringLiteral("BlueZ discovery filter not set: %1").arg(listed.errorMessage()));
                    return;
                }
                const auto path = bluezAdapterPath(managedObjects(listed), address);
                if (!path) {
                    log(LogCategory::KIVO, QStringLiteral("BlueZ discovery filter not set: no adapter %1").arg(address));
                    return;
                }
                QDBusMessage call = bluezCall(*path, QStringLiteral("org.bluez.Adapter1"), QStringLiteral("SetDiscoveryFilter"));
                call << QVariantMap{{QStringLiteral("Transport"), QStringLiteral("le")}, {QStringLiteral("DuplicateData"), true}};
                callAsync(call, &context_, [](const QDBusMessage& reply) {
                    if (reply.type() == QDBusMessage::ErrorMessage) {
                        log(LogCategory::KIVO, QStringLiteral("BlueZ discovery filter not set: %1").arg(reply.errorMessage()));
                    }
                });
            });
    }

    void stopDiscovery() {
        ++discovery_;
        if (agent_) {
            agent_->stop();
            agent_.reset();
        }
    }

    QObject context_;
    std::optional<QBluetoothAddress> adapter_;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> agent_;
    // Counts discoveries started and stopped, so a late bus reply of an earlier one is dropped.
    int discovery_ = 0;
    BlueZDiscoveryHub hub_;
};

namespace {

class BlueZCentral final : public BluetoothCentral {
public:
    explicit BlueZCentral(std::shared_ptr<BlueZBluetoothService::Radio> radio) : radio_(std::move(radio)) {
        if (radio_->adapter()) {
            local_ = std::make_unique<QBluetoothLocalDevice>(*radio_->adapter());
            QObject::connect(local_.get(), &QBluetoothLocalDevice::hostModeStateChanged, &context_,
                             [this](QBluetoothLocalDevice::HostMode) { updateState(); });
        }
        state_ = currentState();
        // The first state arrives after creation, as the system's radio reports it.
        QTimer::singleShot(0, &context_, [this] {
            if (onStateChanged) {
                onStateChanged(state_);
            }
        });
    }

    ~BlueZCentral() override { stopScan(); }

    BluetoothState state() const override { return state_; }

    void scanForPeripherals(const std::optional<std::vector<quint16>>& services) override {
        stopScan();
        scan_ = radio_->hub().scan(services, [this](const BluetoothDiscovery& discovery) {
            if (onDiscovery) {
                onDiscovery(discovery);
            }
        });
    }

    void stopScan() override {
        if (scan_) {
            radio_->hub().stop(*scan_);
            scan_.reset();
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

    std::shared_ptr<BlueZBluetoothService::Radio> radio_;
    QObject context_;
    std::unique_ptr<QBluetoothLocalDevice> local_;
    std::optional<BlueZDiscoveryHub::Token> scan_;
    BluetoothState state_ = BluetoothState::unknown;
};

}  // namespace

BlueZBluetoothService::BlueZBluetoothService() = default;
BlueZBluetoothService::~BlueZBluetoothService() = default;

std::unique_ptr<BluetoothCentral> BlueZBluetoothService::createCentral() {
    if (!radio_) {
        radio_ = std::make_shared<Radio>();
    }
    return std::make_unique<BlueZCentral>(radio_);
}

}  // namespace plumloft
