#pragma once

#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"

namespace plumloft {

class KivoMacEngine;

// The set-up screens' view of the presence engine. Spot measurements get tokens here: the engine keeps one
// measurement at a time, so only the newest token may end it, and a cancelled one is ended without a result.
// `appSettingsLocked` tells whether the application's own settings lock holds: a new calibration of this computer
// changes every Kivo's distances, so it is refused then as any loosening change is.
class KivoMacSetupEngine final : public KivoSetupEngine {
public:
    KivoMacSetupEngine(KivoMacEngine& engine, std::function<bool()> appSettingsLocked);

    std::vector<Kivo> kivos() const override;
    std::optional<Kivo> kivo(const QString& kivoId) const override;
    void updateKivo(const Kivo& kivo) override;
    void pairKivo(const Kivo& kivo) override;
    bool isSettingsLocked(const Kivo& kivo) const override;
    KivoPresenceFacts presence(const Kivo& kivo) const override;
    void startPairingDiscovery() override;
    void endPairingDiscovery() override;
    std::map<QString, Sighting> sightings() const override;
    bool bluetoothEnabled() const override;
    bool bluetoothAdapterMissing() const override;
    bool hasBattery() const override;
    bool isComputerCalibrated() const override;
    int calibrationVersion() const override;
    MeasurementToken startSpotMeasurement(const QString& kivoId) override;
    std::optional<double> finishSpotMeasurement(MeasurementToken token) override;
    void cancelSpotMeasurement(MeasurementToken token) override;
    std::optional<double> spotMeasurementDistance() const override;
    std::optional<double> sightingDistance(const QString& kivoId) const override;
    bool isCalibrationAllowed() const override;
    qint64 startComputerCalibration(const QString& kivoId) override;
    int computerCalibrationSampleCount() const override;
    std::optional<ComputerCalibrationResult> finishComputerCalibration(qint64 token, double windowSeconds) override;
    void dropComputerCalibration(qint64 token) override;
    void applyComputerCalibration(const ComputerCalibrationResult& result) override;

private:
    KivoMacEngine& engine_;
    std::function<bool()> appSettingsLocked_;
    MeasurementToken lastToken_ = 0;
    // The measurement the engine runs now; 0 for none.
    MeasurementToken running_ = 0;
};

}  // namespace plumloft
