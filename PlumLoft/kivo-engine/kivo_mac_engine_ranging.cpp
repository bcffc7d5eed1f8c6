#include <cmath>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine_internal.h"
#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"
#include "platform/power/power_monitor.h"

namespace plumloft {

using kivo_engine::idList;
using kivo_engine::kivoLog;

namespace {

constexpr TimeInterval kWakeHoldTimeout = 10;
constexpr TimeInterval kAdvertRatePeriod = 60;

QString wholeDb(double value) {
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

}  // namespace

void KivoMacEngine::ingest(const KivoAdvertisement& advertisement) {
    const double raw = advertisement.rssi;
    if (!isAcceptedRssi(raw)) {
        return;
    }
    const QString& kivoId = advertisement.kivoId;
    ++advertCounts_[kivoId];
    if (auto* probe = KivoTwoScannerProbe::shared()) {
        probe->recordPrimary(advertisement);
    }
    if (computerCalibrationKivoId_ == kivoId) {
        computerCalibrationSamples_.push_back(raw);
    }
    const double adjusted = raw - rssiOffset_;
    if (calibratingKivoId_ == kivoId) {
        calibrationSamples_.push_back(adjusted);
    }
    const auto previous = sightings->find(kivoId);
    if (previous == sightings->end()) {
        QString line = QStringLiteral("First sighting of %1 at %2 dBm").arg(kivoId, wholeDb(raw));
        if (rssiOffset_ != 0) {
            line += QStringLiteral(", %1 dBm calibrated").arg(wholeDb(adjusted));
        }
        const QString battery =
            advertisement.batteryMillivolts ? QString::number(*advertisement.batteryMillivolts) : QStringLiteral("?");
        kivoLog(line + QStringLiteral(" (battery %1 mV)").arg(battery));
    }
    const Date firstSeen = previous == sightings->end() ? advertisement.timestamp : previous->second.firstSeen;
    sightings.modify([&](auto& all) { all[kivoId] = KivoSighting{adjusted, advertisement.timestamp, firstSeen}; });

    const auto paired = kivo(kivoId);
    if (!paired) {
        return;
    }
    KivoRuntimeState state;
    if (const auto found = runtime->find(kivoId); found != runtime->end()) {
        state = found->second;
    }
    const KivoSampleOutcome outcome = applySample(state, adjusted, advertisement.timestamp, paired->radiusMeters, windowSize_,
                                                  updatingPositionKivoIds->contains(kivoId));
    if (outcome.restarted) {
        kivoLog(QStringLiteral("Signal from %1 back after %2 s. Ranging starts over")
                    .arg(kivoId)
                    .arg(static_cast<qint64>(outcome.gap)));
    }
    setUpdatingPosition(kivoId, outcome.updatingPosition);
    runtime.modify([&](auto& states) { states[kivoId] = state; });
    recomputeVerdicts();
    if (outcome.rangeChanged) {
        queueRangeChanged(kivoId, state.inRange);
    }
}

void KivoMacEngine::queueRangeChanged(const QString& kivoId, bool inRange) {
    if (!env_.kivoRangeChanged) {
        return;
    }
    env_.runLoop->post([alive = liveness_.watch(), callback = env_.kivoRangeChanged, kivoId, inRange] {
        if (alive.alive()) {
            callback(kivoId, inRange);
        }
    });
}

void KivoMacEngine::setUpdatingPosition(const QString& kivoId, bool updating) {
    if (updatingPositionKivoIds->contains(kivoId) == updating) {
        return;
    }
    updatingPositionKivoIds.modify([&](auto& ids) {
        if (updating) {
            ids.insert(kivoId);
        } else {
            ids.erase(kivoId);
        }
    });
}

bool KivoMacEngine::isWakeHoldActive() const {
    return wakeTime_.has_value() && !verdictsAtSleep_.empty();
}

bool KivoMacEngine::isWakeHeld(const Kivo& kivo, const KivoRuntimeState& state) {
    if (!wakeTime_ || !verdictsAtSleep_.contains(kivo.id)) {
        return false;
    }
    if (static_cast<int>(state.window.size()) >= minimumFill(windowSize_)) {
        releaseWakeHold(kivo.id, QStringLiteral("window refilled"));
        return false;
    }
    const Date clock = state.lastSample.value_or(*wakeTime_);
    if (now() - clock >= kWakeHoldTimeout) {
        releaseWakeHold(kivo.id, QStringLiteral("no samples for 10 s"));
        return false;
    }
    return true;
}

void KivoMacEngine::releaseWakeHold(const QString& kivoId, const QString& reason) {
    verdictsAtSleep_.erase(kivoId);
    kivoLog(QStringLiteral("Wake hold released for %1: %2").arg(kivoId, reason));
    if (verdictsAtSleep_.empty()) {
        wakeTime_.reset();
    }
}

void KivoMacEngine::handleWillSleep() {
    verdictsAtSleep_ = blockingKivoIds.get();
    computerCalibrationInterrupted_ = true;
    kivoLog(QStringLiteral("Sleeping. Holding verdicts %1").arg(idList(verdictsAtSleep_)));
}

void KivoMacEngine::handleDidWake() {
    runtime.modify([](auto& states) {
        for (auto& [id, state] : states) {
            state = KivoRuntimeState{};
        }
    });
    updatingPositionKivoIds.setIfChanged({});
    wakeTime_ = now();
    recomputeVerdicts();
    kivoLog(QStringLiteral("Woke from sleep. Ranging state cleared, holding %1 while refilling").arg(idList(verdictsAtSleep_)));
}

void KivoMacEngine::bluetoothStateChanged(bool isOn) {
    if (!isOn) {
        computerCalibrationInterrupted_ = true;
    }
    if (isOn) {
        bluetoothEnabled.setIfChanged(true);
    } else {
        if (bluetoothEnabled.get()) {
            std::set<QString> remembered = blockingKivoIds.get();
            if (isWakeHoldActive()) {
                remembered.insert(verdictsAtSleep_.begin(), verdictsAtSleep_.end());
            }
            verdictsAtBluetoothOff_ = std::move(remembered);
            // A presence lock keeps the state it had: switching the radio off must not lift it.
            lockedAtBluetoothOff_.clear();
            for (const Kivo& kivo : kivoList.get()) {
                lockedAtBluetoothOff_[kivo.id] = isSettingsLocked(kivo);
            }
        }
        bluetoothEnabled.set(false);
        QStringList modes;
        for (const Kivo& kivo : kivoList.get()) {
            const auto mode =
                kivo.blockBluetoothOffMode ? kivoBluetoothOffModeFromRawValue(*kivo.blockBluetoothOffMode) : std::nullopt;
            modes << kivo.id + QLatin1Char('=') + rawValue(mode.value_or(KivoBluetoothOffMode::keepState));
        }
        kivoLog(QStringLiteral("Bluetooth unavailable. Modes: %1").arg(modes.join(QStringLiteral(", "))));
    }
    recomputeVerdicts();
}

void KivoMacEngine::startPowerSourceWatch() {
    if (env_.power) {
        providingPowerSource_ = env_.power->providingPowerSource();
    }
}

void KivoMacEngine::handlePowerSourceChange() {
    const auto source = env_.power ? env_.power->providingPowerSource() : std::nullopt;
    if (source == providingPowerSource_) {
        return;
    }
    providingPowerSource_ = source;
    runtime.modify([](auto& states) {
        for (auto& [id, state] : states) {
            state.distance.reset();
        }
    });
    kivoLog(QStringLiteral("Power source changed to %1. Distances start over").arg(source.value_or(QStringLiteral("unknown"))));
}

void KivoMacEngine::logAdvertRateIfDue() {
    const Date current = now();
    const TimeInterval elapsed = current - advertCountsSince_;
    if (elapsed < kAdvertRatePeriod) {
        return;
    }
    if (!advertCounts_.empty()) {
        QStringList parts;
        for (const auto& [id, count] : advertCounts_) {
            parts << QStringLiteral("%1=%2 (%3/s)").arg(id).arg(count).arg(double(count) / elapsed, 0, 'f', 2);
        }
        kivoLog(
            QStringLiteral("Advert rate over %1 s: %2").arg(static_cast<qint64>(elapsed)).arg(parts.join(QStringLiteral(", "))));
        if (scanner_) {
            kivoLog(QStringLiteral("Scan diagnostics: %1").arg(scanner_->diagnostics.summary()));
            scanner_->diagnostics = KivoScanDiagnostics{};
        }
        if (auto* probe = KivoTwoScannerProbe::shared()) {
            if (const auto summary = probe->summary()) {
                kivoLog(*summary);
            }
        }
    }
    advertCounts_.clear();
    advertCountsSince_ = current;
}

std::optional<double> KivoMacEngine::distance(const QString& kivoId) const {
    const auto state = runtime->find(kivoId);
    if (state == runtime->end() || !state->second.lastSample || !isFresh(*state->second.lastSample, now())) {
        return std::nullopt;
    }
    return state->second.distance;
}

bool KivoMacEngine::isInRange(const QString& kivoId) const {
    const auto state = runtime->find(kivoId);
    return state != runtime->end() && state->second.lastSample && isFresh(*state->second.lastSample, now()) &&
           state->second.inRange;
}

std::optional<QString> KivoMacEngine::proximityLabel(const QString& kivoId) const {
    const auto sighting = sightings->find(kivoId);
    return plumloft::proximityLabel(sighting == sightings->end() ? std::nullopt : std::optional(sighting->second), now());
}

}  // namespace plumloft
