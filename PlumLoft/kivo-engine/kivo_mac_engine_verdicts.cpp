#include <QUrl>

#include "PlumLoft/kivo-engine/kivo_engine_cloud.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine_internal.h"
#include "PlumLoft/kivo-engine/kivo_site_match.h"
#include "PlumLoft/model/kivo_schedule_text.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"

namespace plumloft {

using kivo_engine::idList;
using kivo_engine::kivoLog;

namespace {

bool hasTargets(const Kivo& kivo) {
    return kivo.loftPhoneMode == true || !kivo.apps.empty() || !kivo.sites.empty();
}

bool listsApp(const std::vector<BlockedAppInfo>& apps, const QString& bundleId) {
    return std::any_of(apps.begin(), apps.end(), [&](const BlockedAppInfo& app) { return app.appBundle == bundleId; });
}

bool freshState(const std::map<QString, KivoRuntimeState>& runtime, const QString& kivoId, Date now,
                KivoRuntimeState* out = nullptr) {
    const auto found = runtime.find(kivoId);
    if (found == runtime.end() || !found->second.lastSample || !isFresh(*found->second.lastSample, now)) {
        return false;
    }
    if (out) {
        *out = found->second;
    }
    return true;
}

}  // namespace

bool KivoMacEngine::isEngaged(const Kivo& kivo, const QString& deviceId, Date current) {
    const Calendar calendar = Calendar::current();
    const auto blockingActive = [&] { return kivo.isBlockingActive(current, calendar) && hasTargets(kivo); };
    if (!kivo.isOutsideMode() && kivo.focusSession && !kivo.focusSession->endedAt &&
        wholeSeconds(current) < kivo.focusSession->endsAt && kivo.focusSession->deviceId == deviceId) {
        return blockingActive();
    }
    KivoRuntimeState state;
    if (const auto found = runtime->find(kivo.id); found != runtime->end()) {
        state = found->second;
    }
    if (bluetoothEnabled.get()) {
        if (isWakeHeld(kivo, state)) {
            return blockingActive();
        }
        const bool fresh = state.lastSample && isFresh(*state.lastSample, current);
        const bool inRange = fresh && state.inRange;
        const bool withinBoundary = fresh && state.withinBoundary;
        if (!blockingActive()) {
            return false;
        }
        if (kivo.isOutsideMode()) {
            return !inRange && (kivo.awayScopeRaw != QLatin1String("nearby") || withinBoundary);
        }
        return inRange;
    }
    const QString mode = kivo.blockBluetoothOffMode.value_or(QString());
    if (mode == QLatin1String("disable")) {
        return false;
    }
    if (mode == QLatin1String("alwaysLock")) {
        return blockingActive();
    }
    return verdictsAtBluetoothOff_.contains(kivo.id) && blockingActive();
}

void KivoMacEngine::recomputeVerdicts() {
    const Date current = now();
    const QString deviceId = env_.cloud->deviceId();
    std::set<QString> engaged;
    for (const Kivo& kivo : kivoList.get()) {
        if (isEngaged(kivo, deviceId, current)) {
            engaged.insert(kivo.id);
        }
    }
    if (engaged != blockingKivoIds.get()) {
        std::set<QString> newlyEngaged;
        std::set<QString> released;
        std::set_difference(engaged.begin(), engaged.end(), blockingKivoIds->begin(), blockingKivoIds->end(),
                            std::inserter(newlyEngaged, newlyEngaged.end()));
        std::set_difference(blockingKivoIds->begin(), blockingKivoIds->end(), engaged.begin(), engaged.end(),
                            std::inserter(released, released.end()));
        blockingKivoIds.set(engaged);
        publishSnapshot();
        kivoLog(QStringLiteral("Verdicts changed. Engaged %1, released %2").arg(idList(newlyEngaged), idList(released)));
        Logger::logEvent(QStringLiteral("kivoBlockingChanged"), {{QStringLiteral("engaged"), qint64(newlyEngaged.size())},
                                                                 {QStringLiteral("released"), qint64(released.size())},
                                                                 {QStringLiteral("bluetoothOff"), !bluetoothEnabled.get()},
                                                                 {QStringLiteral("wakeHold"), isWakeHoldActive()}});
        env_.notifications->post(QString::fromLatin1(kVerdictsChangedNotification));
    } else {
        publishSnapshot();
    }
    reportStatuses();
}

KivoMacStatus KivoMacEngine::status(const Kivo& kivo) const {
    const Date current = now();
    const Calendar calendar = Calendar::current();
    if (kivo.isDisabled) {
        return KivoMacStatus::of(KivoMacStatus::Case::disabled);
    }
    if (kivo.disabledUntil && wholeSeconds(current) < *kivo.disabledUntil) {
        return KivoMacStatus::of(KivoMacStatus::Case::onTemporaryBreak);
    }
    if (!kivo.isBlockingActive(current, calendar)) {
        return KivoMacStatus::outsideSchedule(kivoScheduleBoundary(current, calendar, kivo));
    }
    if (blockingKivoIds->contains(kivo.id)) {
        return KivoMacStatus::of(KivoMacStatus::Case::blocking);
    }
    const auto state = runtime->find(kivo.id);
    if (state == runtime->end() || !state->second.lastSample) {
        return KivoMacStatus::of(KivoMacStatus::Case::noSignal);
    }
    if (isFresh(*state->second.lastSample, current)) {
        if (!state->second.distance) {
            return KivoMacStatus::of(KivoMacStatus::Case::updatingPosition);
        }
        return KivoMacStatus::of(state->second.inRange ? KivoMacStatus::Case::inRangeIdle : KivoMacStatus::Case::outOfRange);
    }
    return KivoMacStatus::of(KivoMacStatus::Case::noSignal);
}

namespace {

PauseConfig makePauseConfig(const Kivo& kivo, const QString& name, const QString& bundleId, Defaults& defaults) {
    PauseConfig config;
    config.activePause = true;
    config.name = name;
    config.bundleId = bundleId;
    config.groupId = kivo.id;
    config.message = kivo.name;
    config.blocked = true;
    config.streak = kivo.publicMode == true ? 0 : kivo.streakDays(Clock::current().now(), Calendar::current());
    config.hideStreaks = defaults.boolForKey(QStringLiteral("hideStreaks"));
    return config;
}

}  // namespace

std::optional<PauseConfig> KivoMacEngine::pauseConfigForApp(const QString& bundleId, const QString& name) const {
    if (bundleId == env_.ownBundleId || (!env_.fileManagerId.isEmpty() && bundleId == env_.fileManagerId)) {
        return std::nullopt;
    }
    const std::shared_ptr<const Snapshot> snapshot = currentSnapshot();
    for (const Kivo& kivo : snapshot->kivos) {
        if (!snapshot->blocking.contains(kivo.id) || listsApp(kivo.whitelistedApps(), bundleId)) {
            continue;
        }
        if (kivo.loftPhoneMode == true || listsApp(kivo.apps, bundleId)) {
            return makePauseConfig(kivo, name, bundleId, *env_.defaults);
        }
    }
    return std::nullopt;
}

std::optional<PauseConfig> KivoMacEngine::pauseConfigForSite(const QString& address) const {
    const std::shared_ptr<const Snapshot> snapshot = currentSnapshot();
    const QString host = normalizedHost(address);
    for (const Kivo& kivo : snapshot->kivos) {
        if (!snapshot->blocking.contains(kivo.id)) {
            continue;
        }
        if (kivo.loftPhoneMode == true) {
            if (kivo.allowAllWebsites == true) {
                continue;
            }
            const auto allowed = kivo.allowedSites();
            if (std::any_of(allowed.begin(), allowed.end(),
                            [&](const QString& site) { return kivoSiteMatches(site, address); })) {
                continue;
            }
            PauseConfig config = makePauseConfig(kivo, host, QString(), *env_.defaults);
            config.ruleType = QStringLiteral("kivo");
            return config;
        }
        for (const QString& site : kivo.sites) {
            if (kivoSiteMatches(site, address)) {
                PauseConfig config = makePauseConfig(kivo, host, QString(), *env_.defaults);
                config.patternURL = site;
                config.ruleType = QStringLiteral("kivo");
                return config;
            }
        }
    }
    return std::nullopt;
}

QString KivoMacEngine::normalizedHost(const QString& address) {
    const QUrl url(address);
    QString host = url.isValid() && !url.host().isEmpty() ? url.host() : address;
    if (host.startsWith(QLatin1String("www."))) {
        host.remove(0, 4);
    }
    return host;
}

namespace {

template <typename Lists>
bool nearbyOutsideKivoLists(const std::vector<Kivo>& kivos, const std::map<QString, KivoRuntimeState>& runtime, Lists lists) {
    const Date current = Clock::current().now();
    const Calendar calendar = Calendar::current();
    for (const Kivo& kivo : kivos) {
        KivoRuntimeState state;
        if (kivo.isOutsideMode() && kivo.isActive(current, calendar) && freshState(runtime, kivo.id, current, &state) &&
            state.inRange && lists(kivo)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool KivoMacEngine::nearbyKivoListsApp(const QString& bundleId) const {
    const std::shared_ptr<const Snapshot> snapshot = currentSnapshot();
    return nearbyOutsideKivoLists(snapshot->kivos, snapshot->runtime,
                                  [&](const Kivo& kivo) { return listsApp(kivo.apps, bundleId); });
}

bool KivoMacEngine::nearbyKivoListsSite(const QString& address) const {
    const std::shared_ptr<const Snapshot> snapshot = currentSnapshot();
    return nearbyOutsideKivoLists(snapshot->kivos, snapshot->runtime, [&](const Kivo& kivo) {
        return std::any_of(kivo.sites.begin(), kivo.sites.end(),
                           [&](const QString& site) { return kivoSiteMatches(site, address); });
    });
}

bool KivoMacEngine::isBlockingThroughQuickDisable() const {
    const std::shared_ptr<const Snapshot> snapshot = currentSnapshot();
    return !snapshot->blocking.empty() && !env_.defaults->boolForKey(QString::fromLatin1(kQuickDisableKivosKey));
}

bool KivoMacEngine::needsQuickDisablePrompt() const {
    return !kivoList->empty() && !env_.defaults->boolForKey(QString::fromLatin1(kQuickDisablePromptAnsweredKey));
}

void KivoMacEngine::setQuickDisableCoversKivos(bool applies) {
    env_.defaults->setBool(QString::fromLatin1(kQuickDisableKivosKey), applies);
    env_.defaults->setBool(QString::fromLatin1(kQuickDisablePromptAnsweredKey), true);
    Logger::logEvent(QStringLiteral("quickDisableKivosAnswered"), {{QStringLiteral("applies"), applies}});
}

void KivoMacEngine::storeQuickDisableCoversKivos(bool enabled) {
    env_.defaults->setBool(QString::fromLatin1(kQuickDisableKivosKey), enabled);
    kivoLog(QStringLiteral("Quick disable kivos %1").arg(enabled ? QStringLiteral("on") : QStringLiteral("off")));
}

}  // namespace plumloft
