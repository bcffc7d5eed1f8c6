#pragma once

#include <memory>

#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class BluetoothService;
class KivoAdvertRateMeter;
class KivoBluetoothScanner;
class KivoTwoScannerProbe;

// What the scan debug page does, apart from drawing: its own scanner feeding its own rate meter, started when the
// page appears unless the user stopped it, stopped when it goes, and the report copied to the pasteboard. The
// meter also hears the computer sleep and wake. It announces the meter's and the second-scanner probe's changes as
// its own, so the page redraws on either. Main thread.
class KivoScanDebugSession final : public ObservableObject {
public:
    static constexpr TimeInterval kCopiedConfirmationSeconds = 1.5;

    // `bluetooth` null: the page's scanner has no radio and hears nothing. `probe` null: no probe to switch.
    KivoScanDebugSession(BluetoothService* bluetooth, KivoTwoScannerProbe* probe);
    ~KivoScanDebugSession() override;
    KivoScanDebugSession(const KivoScanDebugSession&) = delete;
    KivoScanDebugSession& operator=(const KivoScanDebugSession&) = delete;

    // The radio the pages made from here on listen to; start-up sets it.
    static BluetoothService* radio();
    static void setRadio(BluetoothService* bluetooth);
    // No presence engine runs in this process (the screen gallery): the pages made from here on stand in for it
    // towards the second-scanner probe, their own scanner's advertisements as its primary ones, and ask it for its
    // comparison each minute in which they heard one.
    static void setComparesWithProbe(bool compares);
    static constexpr TimeInterval kProbeComparisonPeriod = 60;
    // The user pressed "Stop scanning": showing the page again does not start by itself. For the whole process.
    static bool scanStoppedByUser();
    static void resetScanStoppedByUserForTesting();

    Published<bool> isScanning{this, false};
    Published<bool> copiedConfirmation{this, false};

    KivoAdvertRateMeter& meter() { return *meter_; }
    const std::shared_ptr<KivoAdvertRateMeter>& sharedMeter() const { return meter_; }
    bool hasScanner() const { return scanner_ != nullptr; }
    KivoTwoScannerProbe* probe() const { return probe_; }

    void appeared();
    void disappeared();
    void startScanning();
    void stopScanning(bool userInitiated);
    void copyReport();

private:
    class ProbeFeed;
    void compareWithProbeLater();

    BluetoothService* bluetooth_;
    std::shared_ptr<KivoAdvertRateMeter> meter_;
    // What the page's scanner reports to while it stands in for the engine; none otherwise (the meter hears it).
    std::unique_ptr<ProbeFeed> probeFeed_;
    std::unique_ptr<KivoBluetoothScanner> scanner_;
    KivoTwoScannerProbe* probe_;
    Subscription meterChanges_;
    Subscription probeChanges_;
    ObserverToken willSleep_;
    ObserverToken didWake_;
    LivenessToken liveness_;
};

}  // namespace plumloft
