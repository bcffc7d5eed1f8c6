#include "PlumLoft/kivo-engine/kivo_mac_engine.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/kivo-engine/kivo_engine_cloud.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine_internal.h"
#include "PlumLoft/model/kivo_tightening.h"
#include "platform/analytics/logger.h"
#include "platform/bluetooth/bluetooth_central.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/keep_aside.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/text_logger.h"
#include "platform/power/power_monitor.h"

namespace plumloft {

namespace kivo_engine {

void kivoLog(const QString& message) {
    log(LogCategory::KIVO, message);
}

QString idList(const std::set<QString>& ids) {
    QStringList quoted;
    for (const QString& id : ids) {
        quoted << QLatin1Char('"') + id + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace kivo_engine

using kivo_engine::kivoLog;

namespace {

constexpr TimeInterval kTickSeconds = 1.0;
constexpr TimeInterval kSightingLifetime = 30;

}  // namespace

KivoMacEngine::KivoMacEngine(Environment environment) : env_(std::move(environment)) {
    Defaults& defaults = *env_.defaults;
    const QVariant offset = defaults.object(QString::fromLatin1(kRssiOffsetKey));
    bool isNumber = false;
    const double offsetValue = offset.toDouble(&isNumber);
    rssiOffset_ = offset.isValid() && isNumber ? offsetValue : 0;
    isComputerCalibrated.set(offset.isValid());
    const QVariant window = defaults.object(QString::fromLatin1(kWindowSizeKey));
    bool isInteger = false;
    const qlonglong windowValue = window.toLongLong(&isInteger);
    windowSize_ = window.isValid() && isInteger ? boundedWindowSize(windowValue) : kDefaultKivoWindowSize;

    computerCalibrationStart_ = now();
    advertCountsSince_ = now();
    load();
    publishSnapshot();

    if (env_.power) {
        env_.power->onWillSleep = [this] { handleWillSleep(); };
        env_.power->onDidWake = [this] { handleDidWake(); };
        env_.power->onPowerSourceChanged = [this] { handlePowerSourceChange(); };
    }
    tickTimer_ = env_.runLoop->scheduleRepeating(kTickSeconds, [this] { tick(); });
}

KivoMacEngine::~KivoMacEngine() {
    liveness_.invalidate();
    if (env_.power) {
        env_.power->onWillSleep = nullptr;
        env_.power->onDidWake = nullptr;
        env_.power->onPowerSourceChanged = nullptr;
    }
    if (&KivoMac::shared() == this) {
        KivoMac::setShared(nullptr);
    }
}

Date KivoMacEngine::now() const {
    return env_.runLoop->clock().now();
}

bool KivoMacEngine::isPortable() const {
    return env_.power && env_.power->hasBattery();
}

void KivoMacEngine::load() {
    Defaults& defaults = *env_.defaults;
    const QString key = QString::fromLatin1(kKivoListDefaultsKey);
    const QVariant stored = defaults.object(key);
    if (!stored.isValid()) {
        return;
    }
    QString failure;
    std::vector<Kivo> kivos;
    const auto bytes = defaults.dataForKey(key);
    QJsonParseError parseError{};
    const QJsonDocument document = bytes ? QJsonDocument::fromJson(*bytes, &parseError) : QJsonDocument();
    if (!bytes) {
        failure = QStringLiteral("the stored value is not data");
    } else if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        failure = QStringLiteral("not a JSON array");
    } else {
        const QJsonArray array = document.array();
        for (qsizetype i = 0; i < array.size(); ++i) {
            QString error;
            if (auto kivo = Kivo::fromJson(array.at(i), &error)) {
                kivos.push_back(std::move(*kivo));
            } else {
                // One bad record must not cost the user the others.
                kivoLog(QStringLiteral("Skipped paired kivo %1 that does not decode: %2").arg(i).arg(error));
                failure =
                    QStringLiteral("%1 of %2 records skipped").arg(array.size() - qsizetype(kivos.size())).arg(array.size());
            }
        }
    }
    if (!failure.isEmpty()) {
        // Dated, so that a second failure (on another start, or of another value) keeps the first backup.
        const QString backup = keepValueAside(defaults, key, stored);
        if (backup.isEmpty()) {
            kivoLog(QStringLiteral("Paired kivos partly unreadable (%1); the stored value could not be kept aside").arg(failure));
        } else {
            kivoLog(
                QStringLiteral("Paired kivos partly unreadable (%1); the stored value is kept under %2").arg(failure, backup));
            SetAsideFiles::shared().add({QStringLiteral("Your paired Kivos"), defaults.filePath(), backup, failure});
        }
    }
    kivoList.set(std::move(kivos));
}

void KivoMacEngine::save() {
    env_.defaults->setData(QString::fromLatin1(kKivoListDefaultsKey), encodeKivoList(kivoList.get()));
}

void KivoMacEngine::setKivos(std::vector<Kivo> kivos) {
    kivoList.set(std::move(kivos));
    publishSnapshot();
}

void KivoMacEngine::publishSnapshot() {
    auto snapshot = std::make_shared<Snapshot>();
    snapshot->kivos = kivoList.get();
    snapshot->blocking = blockingKivoIds.get();
    snapshot->runtime = runtime.get();
    std::lock_guard lock(snapshotMutex_);
    snapshot_ = std::move(snapshot);
}

std::optional<size_t> KivoMacEngine::indexOf(const QString& kivoId) const {
    const auto& list = kivoList.get();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == kivoId) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<Kivo> KivoMacEngine::kivo(const QString& kivoId) const {
    const auto index = indexOf(kivoId);
    return index ? std::optional<Kivo>(kivoList.get()[*index]) : std::nullopt;
}

std::shared_ptr<const KivoMacEngine::Snapshot> KivoMacEngine::currentSnapshot() const {
    std::lock_guard lock(snapshotMutex_);
    return snapshot_;
}

std::vector<Kivo> KivoMacEngine::kivos() const {
    return currentSnapshot()->kivos;
}

void KivoMacEngine::pairKivo(Kivo kivo) {
    if (!kivo.streakStartDate) {
        kivo.streakStartDate = wholeSeconds(now());
    }
    std::vector<Kivo> list = kivoList.get();
    std::erase_if(list, [&](const Kivo& stored) { return stored.id == kivo.id; });
    list.push_back(kivo);
    setKivos(std::move(list));
    save();
    recomputeVerdicts();
    startScanning(false);
    kivoLog(QStringLiteral("Paired kivo %1 (%2), mode %3").arg(kivo.id, kivo.name, kivo.modeRaw));
    Logger::logEvent(QStringLiteral("kivoPaired"),
                     {{QStringLiteral("platform"), QStringLiteral("macos")},
                      {QStringLiteral("mode"), kivo.modeRaw},
                      {QStringLiteral("locationType"), kivo.locationTypeRaw.value_or(QString())},
                      {QStringLiteral("allowList"), kivo.loftPhoneMode == true},
                      {QStringLiteral("appCount"), qint64(kivo.apps.size())},
                      {QStringLiteral("siteCount"), qint64(kivo.sites.size())},
                      {QStringLiteral("scheduled"), kivo.blockIntervalsRaw && !kivo.blockIntervalsRaw->empty()}});
    const QString kivoId = kivo.id;
    const qint64 revisionAtPairing = localEditRevision_[kivoId];
    env_.cloud->registerKivo(kivo, env_.cloud->socialUserId(),
                             [this, alive = liveness_.watch(), kivoId, revisionAtPairing](Kivo registered) {
                                 if (!alive.alive()) {
                                     return;
                                 }
                                 // The answer is about the Kivo as it was paired. The stored record may have changed since (an
                                 // edit, a session): the cloud's decision is taken onto the record as it is now, and an edit made
                                 // meanwhile wins over the document's settings and is pushed.
                                 const auto stored = this->kivo(kivoId);
                                 if (!stored) {
                                     return;
                                 }
                                 const bool editedMeanwhile = localEditRevision_[kivoId] != revisionAtPairing;
                                 Kivo merged = editedMeanwhile ? *stored : registered;
                                 if (editedMeanwhile) {
                                     merged.cloudDocId = registered.cloudDocId;
                                     merged.isCloudOwner = registered.isCloudOwner;
                                     merged.cloudSettingsVersion = registered.cloudSettingsVersion;
                                 } else {
                                     merged.focusSession = stored->focusSession;
                                     merged.pendingFocusStop = stored->pendingFocusStop;
                                 }
                                 if (registered.focusSession) {
                                     merged.applyCloudFocusSession(registered.focusSession);
                                 }
                                 storeSyncedKivo(merged);
                                 if (editedMeanwhile && merged.cloudDocId) {
                                     scheduleSettingsPush(kivoId);
                                 }
                             });
}

void KivoMacEngine::updateKivo(const Kivo& edited) {
    const auto index = indexOf(edited.id);
    if (!index) {
        return;
    }
    const Kivo& stored = kivoList.get()[*index];
    Kivo record = edited;
    record.focusSession = stored.focusSession;
    record.pendingFocusStop = stored.pendingFocusStop;
    if (record == stored) {
        return;
    }
    const bool push = !hasSameCloudSettings(record, stored);
    std::vector<Kivo> list = kivoList.get();
    list[*index] = std::move(record);
    setKivos(std::move(list));
    ++localEditRevision_[edited.id];
    save();
    recomputeVerdicts();
    if (push) {
        scheduleSettingsPush(edited.id);
    }
}

KivoMacEngine::StoreResult KivoMacEngine::storeKivo(const Kivo& proposed) {
    const auto stored = kivo(proposed.id);
    if (!stored) {
        return StoreResult::unknownKivo;
    }
    if (isSettingsLocked(*stored) && !isTighteningEdit(*stored, proposed, KivoScheduleEdits::notLoosened)) {
        kivoLog(QStringLiteral("Edit of %1 refused: settings lock holds").arg(proposed.id));
        return StoreResult::refusedByLock;
    }
    updateKivo(proposed);
    return StoreResult::stored;
}

void KivoMacEngine::removeKivo(const QString& kivoId) {
    const auto remembered = kivo(kivoId);
    const bool wasBlocking = blockingKivoIds->contains(kivoId);
    std::vector<Kivo> list = kivoList.get();
    std::erase_if(list, [&](const Kivo& stored) { return stored.id == kivoId; });
    setKivos(std::move(list));
    if (runtime->contains(kivoId)) {
        runtime.modify([&](auto& states) { states.erase(kivoId); });
    }
    setUpdatingPosition(kivoId, false);
    reportedStatus_.erase(kivoId);
    if (sessionUnlockedKivoIds->contains(kivoId)) {
        sessionUnlockedKivoIds.modify([&](auto& ids) { ids.erase(kivoId); });
    }
    save();
    recomputeVerdicts();
    kivoLog(QStringLiteral("Removed kivo %1").arg(kivoId));
    const qint64 days = remembered ? remembered->streakDays(now(), Calendar::current()) : 0;
    Logger::logEvent(QStringLiteral("kivoRemoved"),
                     {{QStringLiteral("wasBlocking"), wasBlocking}, {QStringLiteral("streakDays"), days}});
    const auto userId = env_.cloud->socialUserId();
    if (remembered && wasBlocking && days >= 1 && remembered->publicMode != true && remembered->cloudDocId) {
        Logger::logEvent(QStringLiteral("kivoStreakReset"),
                         {{QStringLiteral("reason"), QStringLiteral("left")}, {QStringLiteral("days"), days}});
        env_.cloud->resetStreak(kivoId, userId);
    }
    env_.cloud->unregister(kivoId, userId);
}

void KivoMacEngine::storeSyncedKivo(const Kivo& synced) {
    const auto index = indexOf(synced.id);
    if (!index) {
        return;
    }
    std::vector<Kivo> list = kivoList.get();
    list[*index] = synced;
    setKivos(std::move(list));
    save();
    recomputeVerdicts();
}

BluetoothAuthorization KivoMacEngine::bluetoothAuthorization() const {
    return env_.bluetooth ? env_.bluetooth->authorization() : BluetoothAuthorization::allowedAlways;
}

void KivoMacEngine::startScanning(bool allowPrompt) {
    if (kivoList->empty() && !allowPrompt) {
        return;
    }
    if (!scanner_) {
        if (!env_.bluetooth) {
            return;
        }
        scanner_ = std::make_unique<KivoBluetoothScanner>(*env_.bluetooth, this, env_.runLoop->clock());
    }
    scanner_->startScanning(allowPrompt);
}

void KivoMacEngine::startPairingDiscovery() {
    env_.cloud->resetClaimStates();
    kivoLog(QStringLiteral("Pairing discovery started"));
    if (!scanner_) {
        if (!env_.bluetooth) {
            return;
        }
        scanner_ = std::make_unique<KivoBluetoothScanner>(*env_.bluetooth, this, env_.runLoop->clock());
    }
    scanner_->scanUnfiltered = true;
    scanner_->restartScanning(true);
}

void KivoMacEngine::stopPairingDiscovery() {
    kivoLog(QStringLiteral("Pairing discovery ended"));
    if (!scanner_) {
        return;
    }
    scanner_->scanUnfiltered = false;
    if (!kivoList->empty()) {
        scanner_->restartScanning(false);
    } else {
        scanner_->stopScanning();
    }
}

void KivoMacEngine::tick() {
    logAdvertRateIfDue();
    const Date current = now();
    std::map<QString, KivoSighting> kept;
    for (const auto& [id, sighting] : sightings.get()) {
        if (!(sighting.lastSeen < current - kSightingLifetime)) {
            kept.emplace(id, sighting);
        }
    }
    sightings.set(std::move(kept));
    for (const QString& id : std::set<QString>(updatingPositionKivoIds.get())) {
        const auto state = runtime->find(id);
        if (state == runtime->end() || !state->second.lastSample || current - *state->second.lastSample > kKivoFreshSeconds) {
            setUpdatingPosition(id, false);
        }
    }
    recomputeVerdicts();
}

}  // namespace plumloft
