#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/foundation/date.h"

namespace plumloft {

class BluetoothCentral;
class BluetoothService;
class Clock;
struct BluetoothDiscovery;
struct KivoAdvertisement;
enum class BluetoothState : int;

// Who hears a scanner: every decoded Kivo advertisement, whether Bluetooth is powered on and, for those who tell
// the user, whether this computer has a Bluetooth adapter at all. Main thread.
class KivoScanDelegate {
public:
    virtual ~KivoScanDelegate() = default;
    virtual void advertisementReceived(const KivoAdvertisement& advertisement) = 0;
    virtual void bluetoothStateChanged(bool isOn) = 0;
    // Told when it changes; a scanner starts out assuming an adapter is there.
    virtual void bluetoothAdapterMissingChanged(bool /*missing*/) {}
};

// Counters of the raw discovery reports a scanner saw, for the diagnostic log.
struct KivoScanDiagnostics {
    // "uid", "feaaOther", "a10f", "otherService", "scanResponse".
    std::map<QString, qint64> byKind;
    qint64 pairedWithinSixtyMs = 0;
    // Reports per sorted, comma-joined set of data keys.
    std::map<QString, qint64> keySets;
    qint64 callbacks = 0;

    // "callbacks=3 kinds{a10f=1 uid=2} pairs<60ms=0 keys [ServiceData]x3".
    QString summary() const;
    bool operator==(const KivoScanDiagnostics&) const = default;
};

// Remembers each Kivo's last status byte and reports when it enters or leaves 8.
class KivoStatusSignalTracker {
public:
    using Transition = std::function<void(const QString& kivoId, quint8 now, quint8 before)>;
    void observe(const QString& kivoId, quint8 status, const Transition& transition = {});

private:
    std::mutex mutex_;
    std::map<QString, quint8> lastSeenStatus_;
};

// Listens to the radio for Kivo advertisements: creates its central when first allowed to, scans for the two
// Kivo services with every duplicate reported, decodes each report and hands it to the delegate. A wanted scan
// survives the radio going off and is issued again whenever it comes back on, so the scanner never goes deaf.
// Never connects. Main thread.
class KivoBluetoothScanner {
public:
    KivoBluetoothScanner(BluetoothService& bluetooth, KivoScanDelegate* delegate, Clock& clock);
    ~KivoBluetoothScanner();
    KivoBluetoothScanner(const KivoBluetoothScanner&) = delete;
    KivoBluetoothScanner& operator=(const KivoBluetoothScanner&) = delete;

    // Wants a scan; `allowPrompt` lets a first use ask for permission.
    void startScanning(bool allowPrompt);
    void restartScanning(bool allowPrompt);
    void stopScanning();

    bool wantsScanning() const { return wantsScanning_; }
    bool isScanning() const { return isScanning_; }
    bool hasCentral() const { return central_ != nullptr; }
    // This computer has no Bluetooth adapter (or cannot scan at all): no scan will ever hear anything.
    bool adapterMissing() const { return adapterMissing_; }
    // Scan without the service filter from the next scan on (pairing discovery).
    bool scanUnfiltered = false;
    KivoScanDiagnostics diagnostics;

    // The delegate is not owned; nullptr drops what the scanner hears.
    void setDelegate(KivoScanDelegate* delegate) { delegate_ = delegate; }

private:
    void beginScan();
    void handleState(BluetoothState state);
    void noteAdapterMissing(bool missing);
    void handleDiscovery(const BluetoothDiscovery& discovery);
    void recordDiagnostics(const BluetoothDiscovery& discovery, Date now);
    void deliver(const KivoAdvertisement& advertisement);

    BluetoothService& bluetooth_;
    KivoScanDelegate* delegate_;
    Clock& clock_;
    std::unique_ptr<BluetoothCentral> central_;
    bool wantsScanning_ = false;
    bool isScanning_ = false;
    bool adapterMissing_ = false;
    std::set<QString> kivoPeripheralIds_;
    std::map<QString, Date> lastCallbackAt_;
    std::map<QString, QString> kivoIdByPeripheral_;
    KivoStatusSignalTracker statusTracker_;
};

}  // namespace plumloft
