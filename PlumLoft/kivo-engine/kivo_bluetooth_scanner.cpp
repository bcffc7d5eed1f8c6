#include "PlumLoft/kivo-engine/kivo_bluetooth_scanner.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "platform/bluetooth/bluetooth_central.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

void scannerLog(const QString& message) {
    log(LogCategory::KIVO, message);
}

QString code(BluetoothState state) {
    return QString::number(static_cast<int>(state));
}

constexpr TimeInterval kPairedCallbackGap = 0.06;
constexpr int kIdPrefixLength = 3;

}  // namespace

QString KivoScanDiagnostics::summary() const {
    QStringList kinds;
    for (const auto& [kind, count] : byKind) {
        kinds << kind + QLatin1Char('=') + QString::number(count);
    }
    std::vector<std::pair<QString, qint64>> sets(keySets.begin(), keySets.end());
    std::stable_sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList keys;
    for (size_t i = 0; i < sets.size() && i < 3; ++i) {
        keys << QStringLiteral("[%1]x%2").arg(sets[i].first).arg(sets[i].second);
    }
    return QStringLiteral("callbacks=%1 kinds{%2} pairs<60ms=%3 keys %4")
        .arg(callbacks)
        .arg(kinds.join(QLatin1Char(' ')))
        .arg(pairedWithinSixtyMs)
        .arg(keys.join(QLatin1Char(' ')));
}

void KivoStatusSignalTracker::observe(const QString& kivoId, quint8 status, const Transition& transition) {
    std::lock_guard lock(mutex_);
    auto [entry, inserted] = lastSeenStatus_.try_emplace(kivoId, 0);
    const quint8 before = entry->second;
    if (status == before) {
        return;
    }
    entry->second = status;
    if ((before == 8) != (status == 8) && transition) {
        transition(kivoId, status, before);
    }
}

KivoBluetoothScanner::KivoBluetoothScanner(BluetoothService& bluetooth, KivoScanDelegate* delegate, Clock& clock)
    : bluetooth_(bluetooth), delegate_(delegate), clock_(clock) {}

KivoBluetoothScanner::~KivoBluetoothScanner() = default;

void KivoBluetoothScanner::startScanning(bool allowPrompt) {
    wantsScanning_ = true;
    if (isScanning_) {
        return;
    }
    if (!central_) {
        const auto auth = bluetooth_.authorization();
        const QString authCode = QString::number(static_cast<int>(auth));
        scannerLog(QStringLiteral("Creating central manager (auth=%1, allowPrompt=%2)")
                       .arg(authCode, allowPrompt ? QStringLiteral("true") : QStringLiteral("false")));
        const bool allowed =
            auth == BluetoothAuthorization::allowedAlways || (auth == BluetoothAuthorization::notDetermined && allowPrompt);
        if (!allowed) {
            scannerLog(QStringLiteral("Cannot start scanning - Bluetooth not authorized (auth=%1)").arg(authCode));
            return;
        }
        central_ = bluetooth_.createCentral();
        if (!central_) {
            scannerLog(QStringLiteral("Cannot start scanning - central manager unavailable"));
            noteAdapterMissing(true);
            return;
        }
        central_->onStateChanged = [this](BluetoothState state) { handleState(state); };
        central_->onDiscovery = [this](const BluetoothDiscovery& discovery) { handleDiscovery(discovery); };
    }
    beginScan();
}

void KivoBluetoothScanner::beginScan() {
    const BluetoothState state = central_->state();
    if (state != BluetoothState::poweredOn) {
        scannerLog(QStringLiteral("Cannot start scanning - Bluetooth not powered on (state: %1)").arg(code(state)));
        return;
    }
    std::optional<std::vector<quint16>> services;
    if (!scanUnfiltered) {
        services = std::vector<quint16>{kKivoEddystoneService, kKivoStatusService};
    }
    central_->scanForPeripherals(services);
    isScanning_ = true;
    scannerLog(QStringLiteral("Scanning started (filter: %1)")
                   .arg(scanUnfiltered ? QStringLiteral("none") : QStringLiteral("FEAA+A10F")));
}

void KivoBluetoothScanner::stopScanning() {
    wantsScanning_ = false;
    if (!isScanning_) {
        return;
    }
    if (central_) {
        central_->stopScan();
    }
    isScanning_ = false;
    scannerLog(QStringLiteral("Scanning stopped"));
}

void KivoBluetoothScanner::restartScanning(bool allowPrompt) {
    stopScanning();
    startScanning(allowPrompt);
}

void KivoBluetoothScanner::noteAdapterMissing(bool missing) {
    if (missing == adapterMissing_) {
        return;
    }
    adapterMissing_ = missing;
    scannerLog(missing ? QStringLiteral("No Bluetooth adapter on this computer") : QStringLiteral("Bluetooth adapter found"));
    if (delegate_) {
        delegate_->bluetoothAdapterMissingChanged(missing);
    }
}

void KivoBluetoothScanner::handleState(BluetoothState state) {
    noteAdapterMissing(state == BluetoothState::noAdapter);
    if (state == BluetoothState::poweredOn) {
        scannerLog(QStringLiteral("Bluetooth powered on"));
        if (delegate_) {
            delegate_->bluetoothStateChanged(true);
        }
        if (wantsScanning_ && !isScanning_) {
            beginScan();
        }
        return;
    }
    scannerLog(QStringLiteral("Bluetooth state changed: %1").arg(code(state)));
    if (delegate_) {
        delegate_->bluetoothStateChanged(false);
    }
    // Any state but powered on ends the scan at the radio (a reset drops it without saying so); the wish stays,
    // so the next power-on issues it again.
    if (isScanning_) {
        central_->stopScan();
        isScanning_ = false;
        scannerLog(QStringLiteral("Scan paused for Bluetooth power-off; will resume"));
    }
}

void KivoBluetoothScanner::handleDiscovery(const BluetoothDiscovery& discovery) {
    const Date now = clock_.now();
    recordDiagnostics(discovery, now);
    if (discovery.serviceData) {
        auto advertisement = decodeKivoAdvertisement(*discovery.serviceData, discovery.rssi, now);
        if (!advertisement) {
            return;
        }
        kivoIdByPeripheral_[discovery.peripheralId] = advertisement->kivoId;
        if (advertisement->modelVersion && advertisement->statusFlags) {
            statusTracker_.observe(
                advertisement->kivoId, *advertisement->statusFlags, [](const QString& id, quint8 now, quint8 before) {
                    scannerLog(QStringLiteral("Status transition for %1: %2\u2192%3").arg(id).arg(before).arg(now));
                });
        }
        deliver(*advertisement);
        return;
    }
    const auto known = kivoIdByPeripheral_.find(discovery.peripheralId);
    if (known == kivoIdByPeripheral_.end() || !delegate_) {
        return;
    }
    KivoAdvertisement advertisement;
    advertisement.kivoId = known->second;
    advertisement.namespaceText = QStringLiteral("KIV");
    advertisement.instance = known->second.mid(kIdPrefixLength);
    advertisement.rssi = discovery.rssi;
    advertisement.timestamp = now;
    deliver(advertisement);
}

void KivoBluetoothScanner::recordDiagnostics(const BluetoothDiscovery& discovery, Date now) {
    QString kind;
    const auto* data = discovery.serviceData ? &*discovery.serviceData : nullptr;
    if (data && data->contains(kKivoEddystoneService)) {
        const QByteArray& frame = data->at(kKivoEddystoneService);
        kind = !frame.isEmpty() && frame.at(0) == 0x00 ? QStringLiteral("uid") : QStringLiteral("feaaOther");
        kivoPeripheralIds_.insert(discovery.peripheralId);
    } else if (data && data->contains(kKivoStatusService)) {
        kind = QStringLiteral("a10f");
        kivoPeripheralIds_.insert(discovery.peripheralId);
    } else if (kivoPeripheralIds_.contains(discovery.peripheralId)) {
        kind = data ? QStringLiteral("otherService") : QStringLiteral("scanResponse");
    } else {
        return;
    }
    ++diagnostics.callbacks;
    ++diagnostics.byKind[kind];
    QStringList keys = discovery.keys;
    keys.sort();
    ++diagnostics.keySets[keys.join(QLatin1Char(','))];
    if (const auto last = lastCallbackAt_.find(discovery.peripheralId);
        last != lastCallbackAt_.end() && now - last->second < kPairedCallbackGap) {
        ++diagnostics.pairedWithinSixtyMs;
    }
    lastCallbackAt_[discovery.peripheralId] = now;
}

void KivoBluetoothScanner::deliver(const KivoAdvertisement& advertisement) {
    if (delegate_) {
        delegate_->advertisementReceived(advertisement);
    }
}

}  // namespace plumloft
