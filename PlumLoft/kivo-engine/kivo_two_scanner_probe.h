#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-engine/kivo_bluetooth_scanner.h"
#include "platform/foundation/date.h"
#include "platform/foundation/published.h"

namespace plumloft {

class BluetoothService;
class Clock;

// Does the engine's scanner hear every Kivo advertisement that a second, independent scanner on this computer
// hears? While running, the probe owns a second scanner, keeps the time and signal of what each side heard and,
// once a minute (asked by the engine), writes how many of the second scanner's reports the engine also had.
// Main thread.
class KivoTwoScannerProbe final : public ObservableObject, public KivoScanDelegate {
public:
    struct Event {
        Date at;
        double rssi = 0;
        bool operator==(const Event&) const = default;
    };
    static constexpr size_t kEventLimit = 2000;
    // Two reports are one advertisement when their signals are equal and their times less than this apart.
    static constexpr TimeInterval kMatchWindow = 0.025;

    // Without a radio (`bluetooth` null) the probe still runs and hears nothing.
    KivoTwoScannerProbe(BluetoothService* bluetooth, Clock& clock);
    ~KivoTwoScannerProbe() override;
    KivoTwoScannerProbe(const KivoTwoScannerProbe&) = delete;
    KivoTwoScannerProbe& operator=(const KivoTwoScannerProbe&) = delete;

    // The process's probe, or none before start-up installed one.
    static KivoTwoScannerProbe* shared();
    // Not owned; nullptr removes it.
    static void setShared(KivoTwoScannerProbe* probe);

    Published<bool> isRunning{this, false};
    // The latest summary, for the debug page to show beside the log; none until the first one after a start.
    Published<std::optional<QString>> lastSummary{this};

    void start();
    void stop();
    // Every advertisement the engine accepted; kept only while running.
    void recordPrimary(const KivoAdvertisement& advertisement);
    // "Two-scanner probe: second=… primary=… matched=… uniqueToSecond=…" since the previous summary, which it
    // empties; none while stopped.
    std::optional<QString> summary();

    const std::vector<Event>& primaryEvents() const { return primaryEvents_; }
    const std::vector<Event>& probeEvents() const { return probeEvents_; }
    KivoBluetoothScanner* scanner() { return scanner_.get(); }

    // --- KivoScanDelegate, from the second scanner ---
    void advertisementReceived(const KivoAdvertisement& advertisement) override;
    void bluetoothStateChanged(bool isOn) override;

private:
    BluetoothService* bluetooth_;
    Clock& clock_;
    std::unique_ptr<KivoBluetoothScanner> scanner_;
    std::vector<Event> primaryEvents_;
    std::vector<Event> probeEvents_;
};

}  // namespace plumloft
