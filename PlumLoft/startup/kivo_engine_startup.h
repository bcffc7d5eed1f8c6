#pragma once

#include <memory>

#include "PlumLoft/startup/kivo_startup_services.h"

namespace plumloft {

class BluetoothService;
class KivoEngineFocusHost;
class KivoFocusMac;
class KivoFocusPanel;
class KivoLiveActivityPusher;
class HttpClient;
class SerialQueue;
class KivoMacEngine;
class KivoTwoScannerProbe;
class DBusPowerMonitor;
class PowerMonitor;
class RunLoop;

// The radio the Kivo engine listens to: BlueZ, or a recorded advertisement file when the setting
// "kivo_scanner_replay" (PLUMLOFT_KIVO_SCANNER_REPLAY) names one.
std::unique_ptr<BluetoothService> makeKivoRadio(RunLoop& runLoop);

// The Kivo presence engine of the running program, with its radio, power source and focus sessions. The radio is
// BlueZ, or a recorded advertisement file when the setting "kivo_scanner_replay" (PLUMLOFT_KIVO_SCANNER_REPLAY)
// names one. Installs the engine as KivoMac::shared() and itself as KivoStartupServices::shared() while it lives.
class KivoEngineStartup final : public KivoStartupServices {
public:
    static constexpr char kReplaySetting[] = "kivo_scanner_replay";

    explicit KivoEngineStartup(RunLoop& runLoop);
    ~KivoEngineStartup() override;
    KivoEngineStartup(const KivoEngineStartup&) = delete;
    KivoEngineStartup& operator=(const KivoEngineStartup&) = delete;

    KivoMacEngine& engine() { return *engine_; }
    KivoEngineFocusHost& focusHost() { return *focusHost_; }
    KivoFocusMac& focus() { return *focus_; }
    KivoFocusPanel& focusPanel() { return *focusPanel_; }
    // The radio the engine listens to; the scan debug page's own scanner listens to it too.
    BluetoothService& bluetooth() { return *bluetooth_; }
    KivoTwoScannerProbe& probe() { return *probe_; }

    std::optional<KivoSettingsLock> settingsLockingKivo() const override;
    bool hasBlockingKivo() const override;
    bool focusSessionRunning(Date now) const override;
    void startScanning(bool allowPrompt) override;
    void startFocusTimer() override;
    void startSettingsPull() override;
    void startSettingsPullTimer() override;
    void startCloudListeners() override;
    // Sleep, wake and power-source changes from the system bus: once the first window is shown.
    void startPowerEvents();

private:
    std::unique_ptr<BluetoothService> bluetooth_;
    std::unique_ptr<PowerMonitor> power_;
    DBusPowerMonitor* dbusPower_ = nullptr;
    std::unique_ptr<KivoTwoScannerProbe> probe_;
    std::unique_ptr<KivoMacEngine> engine_;
    std::unique_ptr<KivoEngineFocusHost> focusHost_;
    std::unique_ptr<KivoFocusMac> focus_;
    std::unique_ptr<KivoFocusPanel> focusPanel_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<SerialQueue> worker_;
    std::unique_ptr<KivoLiveActivityPusher> pusher_;
};

}  // namespace plumloft
