#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"

#include "PlumLoft/kivo-engine/kivo_advert_rate_meter.h"
#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "PlumLoft/kivo-engine/kivo_bluetooth_scanner.h"
#include "PlumLoft/kivo-engine/kivo_ranging.h"
#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "platform/pasteboard/pasteboard.h"
#include "platform/power/power_monitor.h"

namespace plumloft {
namespace {

BluetoothService* pageRadio = nullptr;
bool stoppedByUser = false;
bool comparesWithProbe = false;

}  // namespace

// Hands the page's advertisements to its meter and, as the engine would hand its accepted ones, to the probe.
class KivoScanDebugSession::ProbeFeed final : public KivoScanDelegate {
public:
    ProbeFeed(KivoAdvertRateMeter& meter, KivoTwoScannerProbe& probe) : meter_(meter), probe_(probe) {}

    void advertisementReceived(const KivoAdvertisement& advertisement) override {
        meter_.advertisementReceived(advertisement);
        // As the engine, which hands the probe only the signal strengths it accepts.
        if (isAcceptedRssi(advertisement.rssi)) {
            probe_.recordPrimary(advertisement);
            heard = true;
        }
    }
    void bluetoothStateChanged(bool isOn) override { meter_.bluetoothStateChanged(isOn); }

    KivoTwoScannerProbe& probe() { return probe_; }
    // An advertisement arrived since the last comparison.
    bool heard = false;

private:
    KivoAdvertRateMeter& meter_;
    KivoTwoScannerProbe& probe_;
};

KivoScanDebugSession::KivoScanDebugSession(BluetoothService* bluetooth, KivoTwoScannerProbe* probe)
    : bluetooth_(bluetooth), meter_(std::make_shared<KivoAdvertRateMeter>()), probe_(probe) {
    if (comparesWithProbe && probe_) {
        probeFeed_ = std::make_unique<ProbeFeed>(*meter_, *probe_);
        compareWithProbeLater();
    }
    meterChanges_ = meter_->objectWillChange().connect([this] { sendWillChange(); });
    if (probe_) {
        probeChanges_ = probe_->objectWillChange().connect([this] { sendWillChange(); });
    }
    NotificationCenter& center = NotificationCenter::defaultCenter();
    willSleep_ = center.addObserver(QString::fromLatin1(kSystemWillSleepNotification),
                                    [meter = std::weak_ptr(meter_)](const Notification&) {
                                        if (const auto alive = meter.lock()) {
                                            alive->willSleep();
                                        }
                                    });
    didWake_ =
        center.addObserver(QString::fromLatin1(kSystemDidWakeNotification), [meter = std::weak_ptr(meter_)](const Notification&) {
            if (const auto alive = meter.lock()) {
                alive->didWake();
            }
        });
}

KivoScanDebugSession::~KivoScanDebugSession() = default;

BluetoothService* KivoScanDebugSession::radio() {
    return pageRadio;
}

void KivoScanDebugSession::setRadio(BluetoothService* bluetooth) {
    pageRadio = bluetooth;
}

void KivoScanDebugSession::setComparesWithProbe(bool compares) {
    comparesWithProbe = compares;
}

void KivoScanDebugSession::compareWithProbeLater() {
    RunLoop::main().postAfter(kProbeComparisonPeriod, [alive = liveness_.watch(), this] {
        if (!alive.alive()) {
            return;
        }
        if (probeFeed_->heard) {
            probeFeed_->heard = false;
            if (const auto summary = probeFeed_->probe().summary()) {
                log(LogCategory::KIVO, *summary);
            }
        }
        compareWithProbeLater();
    });
}

bool KivoScanDebugSession::scanStoppedByUser() {
    return stoppedByUser;
}

void KivoScanDebugSession::resetScanStoppedByUserForTesting() {
    stoppedByUser = false;
}

void KivoScanDebugSession::appeared() {
    if (!*isScanning && !stoppedByUser) {
        startScanning();
    }
}

void KivoScanDebugSession::disappeared() {
    stopScanning(false);
}

void KivoScanDebugSession::startScanning() {
    if (!scanner_ && bluetooth_) {
        KivoScanDelegate* delegate = probeFeed_ ? static_cast<KivoScanDelegate*>(probeFeed_.get()) : meter_.get();
        scanner_ = std::make_unique<KivoBluetoothScanner>(*bluetooth_, delegate, Clock::current());
    }
    if (scanner_) {
        scanner_->startScanning(true);
    }
    isScanning.set(true);
    stoppedByUser = false;
    log(LogCategory::KIVO, QStringLiteral("Kivo scan debug: started scanning"));
}

void KivoScanDebugSession::stopScanning(bool userInitiated) {
    if (scanner_) {
        scanner_->stopScanning();
    }
    isScanning.set(false);
    if (userInitiated) {
        stoppedByUser = true;
    }
    log(LogCategory::KIVO, QStringLiteral("Kivo scan debug: stopped scanning"));
}

void KivoScanDebugSession::copyReport() {
    Pasteboard& pasteboard = Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(meter_->report());
    copiedConfirmation.set(true);
    // Each copy clears the confirmation 1.5 s later; a second copy does not prolong the first one's.
    RunLoop::main().postAfter(kCopiedConfirmationSeconds, [alive = liveness_.watch(), this] {
        if (alive.alive()) {
            copiedConfirmation.set(false);
        }
    });
}

}  // namespace plumloft
