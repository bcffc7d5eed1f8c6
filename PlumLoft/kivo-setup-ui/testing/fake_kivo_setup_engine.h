#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"

namespace plumloft::testing {

// A presence engine whose calibration, distances and measurement results the test sets. It keeps one spot
// measurement at a time, as the engine does, and records what was asked of it.
class FakeKivoSetupEngine final : public KivoSetupEngine {
public:
    std::vector<Kivo> kivos() const override { return paired; }
    std::optional<Kivo> kivo(const QString& kivoId) const override {
        for (const Kivo& kivo : paired) {
            if (kivo.id == kivoId) {
                return kivo;
            }
        }
        return std::nullopt;
    }
    void updateKivo(const Kivo& kivo) override {
        for (Kivo& stored : paired) {
            if (stored.id == kivo.id) {
                stored = kivo;
                ++updates;
            }
        }
    }
    void pairKivo(const Kivo& kivo) override {
        std::erase_if(paired, [&](const Kivo& stored) { return stored.id == kivo.id; });
        paired.push_back(kivo);
        pairedRecords.push_back(kivo);
    }
    bool isSettingsLocked(const Kivo& kivo) const override { return lockedKivos.count(kivo.id) > 0; }
    KivoPresenceFacts presence(const Kivo&) const override { return facts; }
    void startPairingDiscovery() override { discovering = true; }
    void endPairingDiscovery() override { discovering = false; }
    std::map<QString, Sighting> sightings() const override { return heard; }
    bool bluetoothEnabled() const override { return facts.bluetoothEnabled; }
    bool bluetoothAdapterMissing() const override { return adapterMissing; }
    bool hasBattery() const override { return battery; }

    bool adapterMissing = false;
    std::vector<Kivo> paired;
    std::vector<Kivo> pairedRecords;
    int updates = 0;
    std::set<QString> lockedKivos;
    KivoPresenceFacts facts;
    bool discovering = false;
    std::map<QString, Sighting> heard;
    bool battery = true;

    bool isComputerCalibrated() const override { return calibrated; }
    int calibrationVersion() const override { return version; }
    MeasurementToken startSpotMeasurement(const QString& kivoId) override {
        measuredKivo = kivoId;
        running = ++lastToken;
        starts.push_back(kivoId);
        return running;
    }
    std::optional<double> finishSpotMeasurement(MeasurementToken token) override {
        if (token != running) {
            return std::nullopt;
        }
        running = 0;
        ++finishes;
        return measuredDistance;
    }
    void cancelSpotMeasurement(MeasurementToken token) override {
        if (token == running) {
            running = 0;
            ++cancels;
        }
    }
    std::optional<double> spotMeasurementDistance() const override { return running ? liveDistance : std::nullopt; }
    std::optional<double> sightingDistance(const QString& kivoId) const override {
        const auto found = sightingDistances.find(kivoId);
        return found == sightingDistances.end() ? std::nullopt : std::optional<double>(found->second);
    }

    bool isCalibrationAllowed() const override { return allowed; }
    qint64 startComputerCalibration(const QString& kivoId) override {
        calibrationKivo = kivoId;
        calibrationToken = ++lastCalibrationToken;
        return calibrationToken;
    }
    int computerCalibrationSampleCount() const override { return calibrationToken ? calibrationSamples : 0; }
    std::optional<ComputerCalibrationResult> finishComputerCalibration(qint64 token, double) override {
        if (token != calibrationToken) {
            return std::nullopt;
        }
        calibrationToken = 0;
        return calibrationResult;
    }
    void dropComputerCalibration(qint64 token) override {
        if (token == calibrationToken) {
            calibrationToken = 0;
            ++drops;
        }
    }
    void applyComputerCalibration(const ComputerCalibrationResult& result) override {
        applied.push_back(result);
        calibrated = true;
        ++version;
    }

    bool calibrated = true;
    int version = 0;
    std::optional<double> measuredDistance;
    std::optional<double> liveDistance;
    std::map<QString, double> sightingDistances;
    // 0 while no measurement runs.
    MeasurementToken running = 0;
    MeasurementToken lastToken = 0;
    QString measuredKivo;
    std::vector<QString> starts;
    int finishes = 0;
    int cancels = 0;

    bool allowed = true;
    QString calibrationKivo;
    // 0 while no calibration run is open.
    qint64 calibrationToken = 0;
    qint64 lastCalibrationToken = 0;
    int calibrationSamples = 0;
    std::optional<ComputerCalibrationResult> calibrationResult;
    std::vector<ComputerCalibrationResult> applied;
    int drops = 0;
};

}  // namespace plumloft::testing
