#include "PlumLoft/kivo-setup-ui/kivo_mac_setup_engine.h"

#include "PlumLoft/kivo-engine/kivo_mac_engine.h"

namespace plumloft {

KivoMacSetupEngine::KivoMacSetupEngine(KivoMacEngine& engine, std::function<bool()> appSettingsLocked)
    : engine_(engine), appSettingsLocked_(std::move(appSettingsLocked)) {}

std::vector<Kivo> KivoMacSetupEngine::kivos() const {
    return engine_.kivos();
}

std::optional<Kivo> KivoMacSetupEngine::kivo(const QString& kivoId) const {
    return engine_.kivo(kivoId);
}

void KivoMacSetupEngine::updateKivo(const Kivo& kivo) {
    engine_.updateKivo(kivo);
}

void KivoMacSetupEngine::pairKivo(const Kivo& kivo) {
    engine_.pairKivo(kivo);
}

bool KivoMacSetupEngine::isSettingsLocked(const Kivo& kivo) const {
    return engine_.isSettingsLocked(kivo);
}

KivoPresenceFacts KivoMacSetupEngine::presence(const Kivo& kivo) const {
    KivoPresenceFacts facts;
    facts.status = engine_.status(kivo);
    facts.bluetoothEnabled = engine_.bluetoothEnabled.get();
    // BlueZ grants the radio to every program of the session: with Bluetooth off, it is simply off.
    facts.authorization = BluetoothAuthorization::allowedAlways;
    facts.isUpdatingPosition = engine_.updatingPositionKivoIds->count(kivo.id) > 0;
    facts.isInRange = engine_.isInRange(kivo.id);
    facts.distance = engine_.distance(kivo.id);
    if (const auto runtime = engine_.runtime->find(kivo.id); runtime != engine_.runtime->end()) {
        facts.withinBoundary = runtime->second.withinBoundary;
        facts.lastSample = runtime->second.lastSample;
    }
    return facts;
}

void KivoMacSetupEngine::startPairingDiscovery() {
    engine_.startPairingDiscovery();
}

void KivoMacSetupEngine::endPairingDiscovery() {
    engine_.stopPairingDiscovery();
}

std::map<QString, KivoSetupEngine::Sighting> KivoMacSetupEngine::sightings() const {
    std::map<QString, Sighting> heard;
    for (const auto& [id, sighting] : engine_.sightings.get()) {
        heard[id] = {sighting.rssi, sighting.lastSeen, sighting.firstSeen};
    }
    return heard;
}

bool KivoMacSetupEngine::bluetoothEnabled() const {
    return engine_.bluetoothEnabled.get();
}

bool KivoMacSetupEngine::bluetoothAdapterMissing() const {
    return engine_.bluetoothAdapterMissing.get();
}

bool KivoMacSetupEngine::hasBattery() const {
    return engine_.isPortable();
}

bool KivoMacSetupEngine::isComputerCalibrated() const {
    return engine_.isComputerCalibrated.get();
}

int KivoMacSetupEngine::calibrationVersion() const {
    return static_cast<int>(engine_.calibrationVersion.get());
}

KivoSetupEngine::MeasurementToken KivoMacSetupEngine::startSpotMeasurement(const QString& kivoId) {
    engine_.startCalibration(kivoId);
    running_ = ++lastToken_;
    return running_;
}

std::optional<double> KivoMacSetupEngine::finishSpotMeasurement(MeasurementToken token) {
    if (token != running_) {
        return std::nullopt;
    }
    running_ = 0;
    return engine_.finishCalibration();
}

void KivoMacSetupEngine::cancelSpotMeasurement(MeasurementToken token) {
    if (token != running_) {
        return;
    }
    running_ = 0;
    // Ends the engine's collecting; the result is of no use to anyone.
    (void)engine_.finishCalibration();
}

std::optional<double> KivoMacSetupEngine::spotMeasurementDistance() const {
    return running_ ? engine_.calibrationDistance() : std::nullopt;
}

std::optional<double> KivoMacSetupEngine::sightingDistance(const QString& kivoId) const {
    return engine_.sightingDistance(kivoId);
}

bool KivoMacSetupEngine::isCalibrationAllowed() const {
    return engine_.isCalibrationAllowed(appSettingsLocked_ && appSettingsLocked_());
}

qint64 KivoMacSetupEngine::startComputerCalibration(const QString& kivoId) {
    return engine_.startComputerCalibration(kivoId);
}

int KivoMacSetupEngine::computerCalibrationSampleCount() const {
    return engine_.computerCalibrationSampleCount();
}

std::optional<KivoSetupEngine::ComputerCalibrationResult> KivoMacSetupEngine::finishComputerCalibration(qint64 token,
                                                                                                        double windowSeconds) {
    const auto result = engine_.finishComputerCalibration(token, windowSeconds);
    if (!result) {
        return std::nullopt;
    }
    return ComputerCalibrationResult{result->offsetDb, result->advertsPerSecond, result->windowSize};
}

void KivoMacSetupEngine::dropComputerCalibration(qint64 token) {
    // A run the token still names is closed without applying its result; a newer run is left alone.
    (void)engine_.finishComputerCalibration(token, 0);
}

void KivoMacSetupEngine::applyComputerCalibration(const ComputerCalibrationResult& result) {
    engine_.applyComputerCalibration(result.windowSize, result.offsetDb);
}

}  // namespace plumloft
