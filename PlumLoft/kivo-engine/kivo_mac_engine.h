#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/kivo-engine/kivo_bluetooth_scanner.h"
#include "PlumLoft/kivo-engine/kivo_ranging.h"
#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/kivo_status.h"
#include "platform/bluetooth/bluetooth_central.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

class BluetoothService;
class Defaults;
class KivoEngineCloud;
class NotificationCenter;
class PowerMonitor;

// What one run of this computer's calibration measured; apply it with applyComputerCalibration.
struct ComputerCalibrationResult {
    double offsetDb = 0;
    double advertsPerSecond = 0;
    int windowSize = 0;
    bool operator==(const ComputerCalibrationResult&) const = default;
};

// The median raw signal of a Kivo placed at the reference spot, as this computer's offset: median + 51 dB,
// clamped to ±30 dB; none with fewer than four samples.
std::optional<double> kivoCalibrationOffset(const std::vector<double>& samples);

// The presence engine: the Kivos paired with this computer, what the radio hears of them, which of them block
// now, and their sync with the cloud. It answers the blocking engine through KivoMac (the site questions from any
// thread, out of a snapshot the main thread publishes) and everything else on the main thread, where it lives.
//
// The paired list is stored under "macKivos_v1" in the shared suite. A stored list is read element by element:
// a record that does not decode is skipped and logged, and the undecodable value is copied under a dated key
// "macKivos_v1.unreadable-yyyyMMdd-HHmmss" before anything is saved over it; a later failure gets a key of its own.
class KivoMacEngine final : public KivoMac, public ObservableObject, public KivoScanDelegate, public KivoEngineLink {
public:
    struct Environment {
        Defaults* defaults = nullptr;
        RunLoop* runLoop = nullptr;
        KivoEngineCloud* cloud = nullptr;
        // Null: no radio (Bluetooth counts as off).
        BluetoothService* bluetooth = nullptr;
        // Null: no sleep, wake or power-source events.
        PowerMonitor* power = nullptr;
        NotificationCenter* notifications = nullptr;
        // This program's own application id, never paused.
        QString ownBundleId;
        // The desktop's file manager (the default handler of folders), never paused either, so that files stay in
        // reach whatever a Kivo blocks; empty when the desktop names none.
        QString fileManagerId;
        // The focus engine hears of range flips and stored session changes; queued on the run loop.
        std::function<void(const QString& kivoId, bool inRange)> kivoRangeChanged;
        std::function<void(const Kivo& kivo, const std::optional<KivoFocusSession>& previous)> focusSessionChanged;
    };

    static constexpr char kBackupKeyPrefix[] = "macKivos_v1.unreadable-";
    static constexpr char kRssiOffsetKey[] = "macRssiOffsetDb";
    static constexpr char kWindowSizeKey[] = "macKivoWindowSize";
    static constexpr char kQuickDisableKivosKey[] = "quickDisableKivosEnabled";
    static constexpr char kQuickDisablePromptAnsweredKey[] = "quickDisableKivosPromptAnswered";

    explicit KivoMacEngine(Environment environment);
    ~KivoMacEngine() override;
    KivoMacEngine(const KivoMacEngine&) = delete;
    KivoMacEngine& operator=(const KivoMacEngine&) = delete;

    // --- Published state (main thread) ---
    Published<std::vector<Kivo>> kivoList{this};
    Published<std::set<QString>> updatingPositionKivoIds{this};
    Published<std::map<QString, KivoRuntimeState>> runtime{this};
    Published<std::map<QString, KivoSighting>> sightings{this};
    Published<bool> bluetoothEnabled{this, false};
    // This computer has no Bluetooth adapter: nothing can be heard, and switching Bluetooth on is no remedy.
    Published<bool> bluetoothAdapterMissing{this, false};
    Published<std::set<QString>> blockingKivoIds{this};
    Published<bool> isComputerCalibrated{this, false};
    Published<qint64> calibrationVersion{this, 0};
    // Kivos whose passcode or timer lock was lifted in this run of the program.
    Published<std::set<QString>> sessionUnlockedKivoIds{this};

    double rssiOffset() const { return rssiOffset_; }
    int windowSize() const { return windowSize_; }
    // The computer has a battery, so it can be carried away from a Kivo.
    bool isPortable() const;

    // --- KivoMac ---
    bool isBlockingThroughQuickDisable() const override;
    bool nearbyKivoListsApp(const QString& bundleId) const override;
    bool nearbyKivoListsSite(const QString& address) const override;
    std::optional<PauseConfig> pauseConfigForApp(const QString& bundleId, const QString& name) const override;
    std::optional<PauseConfig> pauseConfigForSite(const QString& address) const override;
    std::vector<Kivo> kivos() const override;
    std::optional<Kivo> settingsLockingKivo() const override;
    QString settingsLockMessage(const Kivo& kivo) const override;

    // --- KivoEngineLink ---
    Published<std::vector<Kivo>>& pairedKivos() override { return kivoList; }
    void applyFocusSession(const std::optional<KivoFocusSession>& session, const QString& kivoId) override;

    // --- KivoScanDelegate ---
    void advertisementReceived(const KivoAdvertisement& advertisement) override { ingest(advertisement); }
    void bluetoothStateChanged(bool isOn) override;
    void bluetoothAdapterMissingChanged(bool missing) override { bluetoothAdapterMissing.setIfChanged(missing); }

    // --- Paired Kivos ---
    std::optional<Kivo> kivo(const QString& kivoId) const;
    void pairKivo(Kivo kivo);
    // Stores an edited copy; the focus fields stay as stored. Pushed when its cloud settings changed.
    void updateKivo(const Kivo& kivo);
    // The one store of a whole record from a settings screen: while the Kivo's settings lock holds, an edit that
    // does not only tighten it (full-block windows may be added, breaks removed, while no minute blocks less) is
    // refused and the stored record returned; otherwise the record is stored as updateKivo does.
    enum class StoreResult { stored, refusedByLock, unknownKivo };
    StoreResult storeKivo(const Kivo& proposed);
    void removeKivo(const QString& kivoId);
    // Replaces the stored record by one that came back from the cloud; no revision, no push.
    void storeSyncedKivo(const Kivo& kivo);
    void save();

    // --- Scanner ---
    // Whether this program may use the radio; granted when there is no radio to ask.
    BluetoothAuthorization bluetoothAuthorization() const;
    void startScanning(bool allowPrompt);
    void startPairingDiscovery();
    void stopPairingDiscovery();
    KivoBluetoothScanner* scanner() { return scanner_.get(); }
    void tick();

    // --- Ranging ---
    void ingest(const KivoAdvertisement& advertisement);
    void handleWillSleep();
    void handleDidWake();
    // Takes the power source that distances are measured under, against which a change is judged. Asking is a
    // question to another program, so it waits until its owner starts hearing power events.
    void startPowerSourceWatch();
    void handlePowerSourceChange();
    void logAdvertRateIfDue();
    bool isWakeHoldActive() const;
    std::optional<double> distance(const QString& kivoId) const;
    bool isInRange(const QString& kivoId) const;
    std::optional<QString> proximityLabel(const QString& kivoId) const;

    // --- Verdicts ---
    void recomputeVerdicts();
    KivoMacStatus status(const Kivo& kivo) const;
    bool needsQuickDisablePrompt() const;
    void setQuickDisableCoversKivos(bool applies);
    void storeQuickDisableCoversKivos(bool enabled);
    // The host without a leading "www.".
    static QString normalizedHost(const QString& address);

    // --- Calibration ---
    void startCalibration(const QString& kivoId);
    std::optional<double> calibrationDistance() const;
    std::optional<double> finishCalibration();
    std::optional<double> sightingDistance(const QString& kivoId) const;
    qint64 startComputerCalibration(const QString& kivoId);
    // The samples the current run of this computer's calibration holds.
    int computerCalibrationSampleCount() const { return static_cast<int>(computerCalibrationSamples_.size()); }
    std::optional<ComputerCalibrationResult> finishComputerCalibration(qint64 token, double plannedSeconds);
    void applyComputerCalibration(int windowSize, double offsetDb);
    bool isCalibrationAllowed(bool appSettingsLocked = false) const;
    std::optional<QString> positionText(const Kivo& kivo) const;

    // --- Controls and settings lock ---
    void startBreak(const QString& kivoId, double seconds);
    void disableKivo(const QString& kivoId);
    void enableKivo(const QString& kivoId);
    void resetStreak(Kivo& kivo, const QString& reason);
    // A passcode lock without a passcode could never be lifted, so it does not hold.
    bool isSettingsLocked(const Kivo& kivo) const;
    void setSessionUnlocked(const QString& kivoId, bool unlocked);
    // The Kivo's passcode was typed: its passcode lock is lifted for this visit, and that is reported.
    void unlockWithPasscode(const QString& kivoId);

    // --- Cloud sync ---
    void scheduleSettingsPush(const QString& kivoId);
    void pushSettingsNow(const QString& kivoId);
    void startSettingsPull();
    void startSettingsPullTimer();
    // Runs the pull; `done` gets the number of refresh outcomes and whether the paired list changed.
    void pullSettings(std::function<void(int fetched, bool changed)> done = {});
    bool applyRefreshOutcomes(const std::map<QString, KivoCloudService::RefreshOutcome>& outcomes,
                              const std::map<QString, qint64>& revisionsAtStart);
    void reportStatuses();
    std::optional<KivoFocusSession> stopFocusSession(const QString& kivoId, const QString& sessionId, Date stopTime,
                                                     const std::optional<KivoFocusSession>& held);
    void clearPendingFocusStop(const QString& kivoId, const QString& sessionId);
    bool isSettingsPushPending(const QString& kivoId) const { return settingsPushWork_.contains(kivoId); }
    bool isSettingsPushInFlight(const QString& kivoId) const { return settingsPushInFlight_.contains(kivoId); }

private:
    struct Snapshot;
    struct ReportedStatus {
        DeviceStatusValue value;
        Date at;
    };

    Date now() const;
    void load();
    void publishSnapshot();
    std::shared_ptr<const Snapshot> currentSnapshot() const;
    void setKivos(std::vector<Kivo> kivos);
    std::optional<size_t> indexOf(const QString& kivoId) const;
    bool isWakeHeld(const Kivo& kivo, const KivoRuntimeState& state);
    void releaseWakeHold(const QString& kivoId, const QString& reason);
    void setUpdatingPosition(const QString& kivoId, bool updating);
    bool isEngaged(const Kivo& kivo, const QString& deviceId, Date now);
    void queueRangeChanged(const QString& kivoId, bool inRange);
    void queueFocusSessionChanged(const QString& kivoId, const std::optional<KivoFocusSession>& previous);
    void settingsPullTick();
    void storeVersion(const QString& kivoId, std::optional<qint64> version);
    void finishPush(const QString& kivoId, std::optional<qint64> version);

    Environment env_;
    double rssiOffset_ = 0;
    int windowSize_ = kDefaultKivoWindowSize;
    std::unique_ptr<KivoBluetoothScanner> scanner_;
    TimerHandle tickTimer_;
    std::map<QString, qint64> localEditRevision_;
    std::set<QString> settingsPushInFlight_;
    // A push asked for while one of the same Kivo runs: pushed once more when that one ends.
    std::set<QString> settingsPushDirty_;
    std::optional<TimerHandle> settingsPullTimer_;
    std::optional<Date> lastSettingsPull_;
    bool settingsPullInFlight_ = false;
    std::map<QString, TimerHandle> settingsPushWork_;
    std::vector<double> calibrationSamples_;
    std::optional<QString> calibratingKivoId_;
    std::optional<QString> computerCalibrationKivoId_;
    qint64 computerCalibrationToken_ = 0;
    std::vector<double> computerCalibrationSamples_;
    Date computerCalibrationStart_;
    bool computerCalibrationInterrupted_ = false;
    std::map<QString, qint64> advertCounts_;
    Date advertCountsSince_;
    std::set<QString> verdictsAtBluetoothOff_;
    std::set<QString> verdictsAtSleep_;
    std::optional<Date> wakeTime_;
    std::map<QString, ReportedStatus> reportedStatus_;
    std::optional<QString> providingPowerSource_;
    // Bluetooth state at the moment it went off, for the Kivo locks that keep their state.
    std::map<QString, bool> lockedAtBluetoothOff_;
    // Passcode locks found without a passcode, logged once each.
    mutable std::set<QString> passcodelessLocksLogged_;

    mutable std::mutex snapshotMutex_;
    std::shared_ptr<const Snapshot> snapshot_;
    LivenessToken liveness_;
};

}  // namespace plumloft
