#include <algorithm>
#include <cmath>

#include "PlumLoft/kivo-engine/kivo_engine_cloud.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine_internal.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/defaults.h"

namespace plumloft {

using kivo_engine::kivoLog;

namespace {

constexpr double kReferenceRssi = -51;
constexpr double kOffsetBound = 30;
constexpr size_t kMinimumComputerSamples = 4;
constexpr size_t kMinimumLiveSamples = 3;
constexpr size_t kMinimumSpotSamples = 5;
constexpr TimeInterval kLateFinishAllowance = 5;

}  // namespace

// --- Controls and settings lock ---

void KivoMacEngine::startBreak(const QString& kivoId, double seconds) {
    auto record = kivo(kivoId);
    if (!record) {
        return;
    }
    if (isSettingsLocked(*record)) {
        kivoLog(QStringLiteral("Break for %1 refused: settings lock holds").arg(kivoId));
        return;
    }
    record->disabledUntil = wholeSeconds(now().addingTimeInterval(seconds));
    resetStreak(*record, QStringLiteral("break"));
    updateKivo(*record);
    const auto whole = static_cast<qint64>(std::trunc(seconds));
    kivoLog(QStringLiteral("Break started for %1, %2 s").arg(kivoId).arg(whole));
    Logger::logEvent(QStringLiteral("kivoBreakStarted"), {{QStringLiteral("seconds"), whole}});
}

void KivoMacEngine::disableKivo(const QString& kivoId) {
    auto record = kivo(kivoId);
    if (!record) {
        return;
    }
    if (isSettingsLocked(*record)) {
        kivoLog(QStringLiteral("Disable of %1 refused: settings lock holds").arg(kivoId));
        return;
    }
    record->isDisabled = true;
    record->disabledUntil.reset();
    resetStreak(*record, QStringLiteral("disabled"));
    updateKivo(*record);
    kivoLog(QStringLiteral("Disabled %1").arg(kivoId));
    Logger::logPlainEvent(QStringLiteral("kivoDisabled"));
}

void KivoMacEngine::enableKivo(const QString& kivoId) {
    auto record = kivo(kivoId);
    if (!record) {
        return;
    }
    record->isDisabled = false;
    record->disabledUntil.reset();
    updateKivo(*record);
    kivoLog(QStringLiteral("Enabled %1").arg(kivoId));
    Logger::logPlainEvent(QStringLiteral("kivoEnabled"));
}

void KivoMacEngine::resetStreak(Kivo& record, const QString& reason) {
    const Date current = now();
    const qint64 days = record.streakDays(current, Calendar::current());
    if (!record.streakStartDate || *record.streakStartDate < 1 || days < 1) {
        return;
    }
    record.streakStartDate = wholeSeconds(current);
    Logger::logEvent(QStringLiteral("kivoStreakReset"), {{QStringLiteral("reason"), reason}, {QStringLiteral("days"), days}});
    if (record.cloudDocId) {
        env_.cloud->resetStreak(record.id, env_.cloud->socialUserId());
    }
}

bool KivoMacEngine::isSettingsLocked(const Kivo& record) const {
    if (record.lockSettings != true || !record.isActive(now(), Calendar::current())) {
        return false;
    }
    const QString type = record.lockTypeRaw.value_or(QString());
    if (type == QLatin1String("passcode") && record.lockPasscode.value_or(QString()).isEmpty()) {
        if (passcodelessLocksLogged_.insert(record.id).second) {
            kivoLog(QStringLiteral("Passcode lock of %1 has no passcode: not engaged").arg(record.id));
        }
        return false;
    }
    if (type == QLatin1String("passcode") || type == QLatin1String("timer")) {
        return !sessionUnlockedKivoIds->contains(record.id);
    }
    if (!bluetoothEnabled.get()) {
        const QString mode = record.blockBluetoothOffMode.value_or(QString());
        if (mode == QLatin1String("alwaysLock")) {
            return true;
        }
        if (mode == QLatin1String("disable")) {
            return false;
        }
        // Keep the state the lock had when the radio went off; without one, the range rule (no sample means
        // out of range).
        if (const auto kept = lockedAtBluetoothOff_.find(record.id); kept != lockedAtBluetoothOff_.end()) {
            return kept->second;
        }
    }
    const bool inRange = isInRange(record.id);
    return record.isOutsideMode() ? !inRange : inRange;
}

QString KivoMacEngine::settingsLockMessage(const Kivo& record) const {
    return kivoSettingsLockMessage(record, bluetoothEnabled.get());
}

std::optional<Kivo> KivoMacEngine::settingsLockingKivo() const {
    for (const Kivo& record : kivoList.get()) {
        if (isSettingsLocked(record)) {
            return record;
        }
    }
    return std::nullopt;
}

void KivoMacEngine::setSessionUnlocked(const QString& kivoId, bool unlocked) {
    if (sessionUnlockedKivoIds->contains(kivoId) == unlocked) {
        return;
    }
    sessionUnlockedKivoIds.modify([&](auto& ids) {
        if (unlocked) {
            ids.insert(kivoId);
        } else {
            ids.erase(kivoId);
        }
    });
}

void KivoMacEngine::unlockWithPasscode(const QString& kivoId) {
    setSessionUnlocked(kivoId, true);
    Logger::logEvent(QStringLiteral("kivoLockUnlocked"), {{QStringLiteral("method"), QStringLiteral("passcode")}});
}

// --- Calibration ---

std::optional<double> kivoCalibrationOffset(const std::vector<double>& samples) {
    if (samples.size() < kMinimumComputerSamples) {
        return std::nullopt;
    }
    return std::clamp(windowMedian(samples) - kReferenceRssi, -kOffsetBound, kOffsetBound);
}

void KivoMacEngine::startCalibration(const QString& kivoId) {
    calibratingKivoId_ = kivoId;
    calibrationSamples_.clear();
    kivoLog(QStringLiteral("Calibration started for %1").arg(kivoId));
}

std::optional<double> KivoMacEngine::calibrationDistance() const {
    if (calibrationSamples_.size() < kMinimumLiveSamples) {
        return std::nullopt;
    }
    return distanceForRssi(windowMedian(calibrationSamples_));
}

std::optional<double> KivoMacEngine::finishCalibration() {
    const std::vector<double> samples = std::move(calibrationSamples_);
    calibrationSamples_.clear();
    calibratingKivoId_.reset();
    if (samples.size() < kMinimumSpotSamples) {
        kivoLog(QStringLiteral("Calibration ended with only %1 samples").arg(samples.size()));
        return std::nullopt;
    }
    const double median = windowMedian(samples);
    const double meters = distanceForRssi(median);
    kivoLog(QStringLiteral("Calibration: %1 samples, median %2 dBm, %3 m")
                .arg(samples.size())
                .arg(static_cast<qint64>(std::trunc(median)))
                .arg(meters, 0, 'f', 2));
    return meters;
}

std::optional<double> KivoMacEngine::sightingDistance(const QString& kivoId) const {
    const auto sighting = sightings->find(kivoId);
    if (sighting == sightings->end() || !isFresh(sighting->second.lastSeen, now())) {
        return std::nullopt;
    }
    return distanceForRssi(sighting->second.rssi);
}

qint64 KivoMacEngine::startComputerCalibration(const QString& kivoId) {
    ++computerCalibrationToken_;
    computerCalibrationKivoId_ = kivoId;
    computerCalibrationSamples_.clear();
    computerCalibrationStart_ = now();
    computerCalibrationInterrupted_ = false;
    kivoLog(QStringLiteral("Computer calibration started with %1").arg(kivoId));
    return computerCalibrationToken_;
}

std::optional<ComputerCalibrationResult> KivoMacEngine::finishComputerCalibration(qint64 token, double plannedSeconds) {
    if (token != computerCalibrationToken_ || !computerCalibrationKivoId_) {
        return std::nullopt;
    }
    const TimeInterval elapsed = now() - computerCalibrationStart_;
    const std::vector<double> samples = std::move(computerCalibrationSamples_);
    computerCalibrationSamples_.clear();
    computerCalibrationKivoId_.reset();
    if (computerCalibrationInterrupted_ || elapsed > plannedSeconds + kLateFinishAllowance) {
        kivoLog(QStringLiteral("Computer calibration interrupted after %1 s").arg(static_cast<qint64>(std::trunc(elapsed))));
        return std::nullopt;
    }
    const double duration = std::max(elapsed, plannedSeconds);
    const double rate = duration > 0 ? double(samples.size()) / duration : 0;
    const auto offset = kivoCalibrationOffset(samples);
    const int window = boundedWindowSize(std::lround(13 * rate));
    QString line =
        QStringLiteral("Computer calibration ended with %1 samples").arg(samples.size()) + QString::asprintf(" (%.2f/s)", rate);
    if (offset) {
        line += QString::asprintf(", offset %+.1f dB, window %d", *offset, window);
    }
    kivoLog(line);
    if (!offset) {
        return std::nullopt;
    }
    return ComputerCalibrationResult{*offset, rate, window};
}

void KivoMacEngine::applyComputerCalibration(int newWindowSize, double offsetDb) {
    const double delta = offsetDb - rssiOffset_;
    rssiOffset_ = offsetDb;
    windowSize_ = boundedWindowSize(newWindowSize);
    env_.defaults->setDouble(QString::fromLatin1(kRssiOffsetKey), rssiOffset_);
    env_.defaults->setInteger(QString::fromLatin1(kWindowSizeKey), windowSize_);
    isComputerCalibrated.setIfChanged(true);
    calibrationVersion.set(calibrationVersion.get() + 1);

    const Date current = now();
    std::map<QString, KivoRuntimeState> states = runtime.get();
    std::vector<std::pair<QString, bool>> flips;
    for (const Kivo& record : kivoList.get()) {
        const auto found = states.find(record.id);
        if (found == states.end()) {
            continue;
        }
        KivoRuntimeState& state = found->second;
        for (double& value : state.window) {
            value -= delta;
        }
        if (static_cast<int>(state.window.size()) > windowSize_) {
            state.window.erase(state.window.begin(), state.window.end() - windowSize_);
        }
        state.distance.reset();
        const bool wasInRange = state.inRange;
        const bool filled = static_cast<int>(state.window.size()) >= minimumFill(windowSize_);
        if (filled) {
            const double meters = estimateDistanceMeters(std::nullopt, state.window);
            state.distance = meters;
            state.inRange = inRangeWithHysteresis(meters, record.radiusMeters, state.inRange);
            state.withinBoundary = withinBoundaryWithHysteresis(meters, state.withinBoundary);
        }
        if (state.inRange != wasInRange && filled && state.lastSample && isFresh(*state.lastSample, current)) {
            flips.emplace_back(record.id, state.inRange);
        }
    }
    runtime.set(std::move(states));
    for (const auto& [id, inRange] : flips) {
        queueRangeChanged(id, inRange);
    }
    kivoLog(QString::asprintf("Computer calibration applied: offset %+.1f dB, window %d", rssiOffset_, windowSize_));
    recomputeVerdicts();
}

bool KivoMacEngine::isCalibrationAllowed(bool appSettingsLocked) const {
    return !settingsLockingKivo() && !appSettingsLocked;
}

std::optional<QString> KivoMacEngine::positionText(const Kivo& record) const {
    const auto found = runtime->find(record.id);
    if (found == runtime->end() || !found->second.lastSample || !isFresh(*found->second.lastSample, now()) ||
        !found->second.distance) {
        return std::nullopt;
    }
    const KivoRuntimeState& state = found->second;
    if (record.isOutsideMode() && record.awayScopeRaw == QLatin1String("nearby")) {
        if (state.inRange) {
            return QStringLiteral("Inner kivo");
        }
        return state.withinBoundary ? QStringLiteral("Outer kivo") : QStringLiteral("Outside kivo");
    }
    return state.inRange ? QStringLiteral("You're inside kivo") : QStringLiteral("You're outside kivo");
}

}  // namespace plumloft
