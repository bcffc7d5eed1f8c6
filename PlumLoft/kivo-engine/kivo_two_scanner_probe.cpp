#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"

#include <algorithm>
#include <cmath>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

KivoTwoScannerProbe* sharedProbe = nullptr;

void append(std::vector<KivoTwoScannerProbe::Event>& events, const KivoAdvertisement& advertisement) {
    events.push_back({advertisement.timestamp, advertisement.rssi});
    if (events.size() > KivoTwoScannerProbe::kEventLimit) {
        events.erase(events.begin(), events.end() - KivoTwoScannerProbe::kEventLimit);
    }
}

}  // namespace

KivoTwoScannerProbe::KivoTwoScannerProbe(BluetoothService* bluetooth, Clock& clock) : bluetooth_(bluetooth), clock_(clock) {}

KivoTwoScannerProbe::~KivoTwoScannerProbe() {
    if (sharedProbe == this) {
        sharedProbe = nullptr;
    }
}

KivoTwoScannerProbe* KivoTwoScannerProbe::shared() {
    return sharedProbe;
}

void KivoTwoScannerProbe::setShared(KivoTwoScannerProbe* probe) {
    sharedProbe = probe;
}

void KivoTwoScannerProbe::start() {
    if (*isRunning) {
        return;
    }
    primaryEvents_.clear();
    probeEvents_.clear();
    lastSummary.set(std::nullopt);
    if (bluetooth_) {
        auto scanner = std::make_unique<KivoBluetoothScanner>(*bluetooth_, this, clock_);
        scanner->startScanning(false);
        scanner_ = std::move(scanner);
    } else {
        log(LogCategory::KIVO, QStringLiteral("Two-scanner probe: no Bluetooth on this computer"));
    }
    isRunning.set(true);
    log(LogCategory::KIVO, QStringLiteral("Two-scanner probe started"));
}

void KivoTwoScannerProbe::stop() {
    if (!*isRunning) {
        return;
    }
    if (scanner_) {
        scanner_->stopScanning();
        scanner_.reset();
    }
    isRunning.set(false);
    log(LogCategory::KIVO, QStringLiteral("Two-scanner probe stopped"));
}

void KivoTwoScannerProbe::recordPrimary(const KivoAdvertisement& advertisement) {
    if (*isRunning) {
        append(primaryEvents_, advertisement);
    }
}

void KivoTwoScannerProbe::advertisementReceived(const KivoAdvertisement& advertisement) {
    // Only the running probe's own scanner delivers here.
    append(probeEvents_, advertisement);
}

void KivoTwoScannerProbe::bluetoothStateChanged(bool isOn) {
    log(LogCategory::KIVO,
        QStringLiteral("Two-scanner probe: Bluetooth %1").arg(isOn ? QStringLiteral("on") : QStringLiteral("off")));
}

std::optional<QString> KivoTwoScannerProbe::summary() {
    if (!*isRunning) {
        return std::nullopt;
    }
    const auto matched = std::count_if(probeEvents_.begin(), probeEvents_.end(), [this](const Event& heard) {
        return std::any_of(primaryEvents_.begin(), primaryEvents_.end(), [&](const Event& primary) {
            return primary.rssi == heard.rssi && std::abs(primary.at.timeIntervalSince(heard.at)) < kMatchWindow;
        });
    });
    const auto second = static_cast<qint64>(probeEvents_.size());
    const QString text = QStringLiteral("Two-scanner probe: second=%1 primary=%2 matched=%3 uniqueToSecond=%4")
                             .arg(second)
                             .arg(static_cast<qint64>(primaryEvents_.size()))
                             .arg(static_cast<qint64>(matched))
                             .arg(second - static_cast<qint64>(matched));
    primaryEvents_.clear();
    probeEvents_.clear();
    lastSummary.set(text);
    return text;
}

}  // namespace plumloft
