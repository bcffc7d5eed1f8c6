#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-setup-ui/kivo_block_status_display.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/date.h"

namespace plumloft {

// What the Kivo set-up and range screens ask of the presence engine. The engine implements it; tests script a
// fake. Main thread only.
class KivoSetupEngine {
public:
    // Names one spot measurement: only its own token ends or cancels it.
    using MeasurementToken = quint64;

    virtual ~KivoSetupEngine() = default;

    // --- Paired Kivos ---
    virtual std::vector<Kivo> kivos() const = 0;
    virtual std::optional<Kivo> kivo(const QString& kivoId) const = 0;
    // Replaces the paired Kivo of the same id, stores it and queues its cloud push; nothing for an unknown id.
    virtual void updateKivo(const Kivo& kivo) = 0;
    // Stores a newly set-up or joined Kivo and starts its cloud registration.
    virtual void pairKivo(const Kivo& kivo) = 0;
    // The Kivo's own settings lock holds now.
    virtual bool isSettingsLocked(const Kivo& kivo) const = 0;
    // What the engine knows of the Kivo's presence on this computer now.
    virtual KivoPresenceFacts presence(const Kivo& kivo) const = 0;

    // --- Discovery while the pairing sheet is shown ---
    struct Sighting {
        double rssi = 0;
        Date lastSeen;
        Date firstSeen;
    };
    // Reports every Kivo heard, paired or not, and forgets the claim states looked up before.
    virtual void startPairingDiscovery() = 0;
    virtual void endPairingDiscovery() = 0;
    virtual std::map<QString, Sighting> sightings() const = 0;
    virtual bool bluetoothEnabled() const = 0;
    virtual bool bluetoothAdapterMissing() const = 0;
    // The computer has a battery, so it moves with its user.
    virtual bool hasBattery() const = 0;

    // A calibration of this computer's signal offset has been applied.
    virtual bool isComputerCalibrated() const = 0;
    // Grows by one with every calibration applied; distances measured before are stale.
    virtual int calibrationVersion() const = 0;

    // Starts collecting the Kivo's signal (paired or not), ending any measurement before it.
    virtual MeasurementToken startSpotMeasurement(const QString& kivoId) = 0;
    // The distance in metres of the measurement `token` names, or none with too few samples or when another
    // measurement has replaced it; the engine stops collecting for it either way.
    virtual std::optional<double> finishSpotMeasurement(MeasurementToken token) = 0;
    // Stops the measurement `token` names without a result; nothing when another one runs.
    virtual void cancelSpotMeasurement(MeasurementToken token) = 0;
    // The live distance of the running measurement, once it holds a few samples.
    virtual std::optional<double> spotMeasurementDistance() const = 0;
    // The distance of the Kivo's latest advertisement when it is recent.
    virtual std::optional<double> sightingDistance(const QString& kivoId) const = 0;

    // --- Calibration of this computer against one Kivo placed 1 m away ---
    struct ComputerCalibrationResult {
        double offsetDb = 0;
        double advertsPerSecond = 0;
        int windowSize = 0;
    };
    // No settings lock (a Kivo's or the application's) is engaged.
    virtual bool isCalibrationAllowed() const = 0;
    // Opens a run for the Kivo, replacing any run before it, and returns its token.
    virtual qint64 startComputerCalibration(const QString& kivoId) = 0;
    // The signal samples the current run holds.
    virtual int computerCalibrationSampleCount() const = 0;
    // Closes the run `token` names over a window of `windowSeconds`: none when the token is stale, the run was
    // interrupted or ran too long, or it heard too little.
    virtual std::optional<ComputerCalibrationResult> finishComputerCalibration(qint64 token, double windowSeconds) = 0;
    // Drops the run `token` names without a result; another run is left alone.
    virtual void dropComputerCalibration(qint64 token) = 0;
    virtual void applyComputerCalibration(const ComputerCalibrationResult& result) = 0;
};

}  // namespace plumloft
