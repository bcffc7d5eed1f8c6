#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/kivo-engine/kivo_engine_cloud.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine.h"
#include "PlumLoft/kivo-engine/kivo_mac_engine_internal.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

using kivo_engine::kivoLog;

namespace {

constexpr TimeInterval kPushDebounce = 1.5;
constexpr TimeInterval kPullPeriod = 120;
constexpr TimeInterval kMinimumPullGap = 60;
constexpr TimeInterval kPresenceRefresh = 600;

}  // namespace

void KivoMacEngine::scheduleSettingsPush(const QString& kivoId) {
    settingsPushWork_[kivoId] = env_.runLoop->scheduleOnce(kPushDebounce, [this, kivoId] {
        settingsPushWork_.erase(kivoId);
        pushSettingsNow(kivoId);
    });
}

void KivoMacEngine::pushSettingsNow(const QString& kivoId) {
    const auto record = kivo(kivoId);
    if (!record || !record->cloudDocId) {
        return;
    }
    // One push per Kivo at a time, so an older copy never lands after a newer one; an edit meanwhile is pushed
    // once more when the running push ends.
    if (settingsPushInFlight_.contains(kivoId)) {
        settingsPushDirty_.insert(kivoId);
        return;
    }
    settingsPushInFlight_.insert(kivoId);
    env_.cloud->pushSettings(*record, env_.cloud->socialUserId(),
                             [this, alive = liveness_.watch(), kivoId](std::optional<qint64> version) {
                                 if (alive.alive()) {
                                     finishPush(kivoId, version);
                                 }
                             });
}

void KivoMacEngine::finishPush(const QString& kivoId, std::optional<qint64> version) {
    settingsPushInFlight_.erase(kivoId);
    storeVersion(kivoId, version);
    if (settingsPushDirty_.erase(kivoId) > 0) {
        pushSettingsNow(kivoId);
    }
}

void KivoMacEngine::storeVersion(const QString& kivoId, std::optional<qint64> version) {
    if (!version) {
        return;
    }
    if (auto current = kivo(kivoId)) {
        current->cloudSettingsVersion = *version;
        storeSyncedKivo(*current);
    }
}

void KivoMacEngine::startSettingsPull() {
    if (kivoList->empty()) {
        return;
    }
    pullSettings();
}

void KivoMacEngine::startSettingsPullTimer() {
    if (settingsPullTimer_) {
        return;
    }
    settingsPullTimer_ = env_.runLoop->scheduleRepeating(kPullPeriod, [this] { settingsPullTick(); });
}

void KivoMacEngine::settingsPullTick() {
    if (settingsPullInFlight_ || !env_.cloud->socialUserId()) {
        return;
    }
    const auto& list = kivoList.get();
    const auto shared = std::count_if(list.begin(), list.end(), [](const Kivo& k) { return k.cloudDocId.has_value(); });
    if (shared == 0) {
        return;
    }
    if (lastSettingsPull_ && now() - *lastSettingsPull_ < kMinimumPullGap) {
        return;
    }
    settingsPullInFlight_ = true;
    pullSettings([this, shared](int fetched, bool changed) {
        settingsPullInFlight_ = false;
        kivoLog(QStringLiteral("Settings pull: %1 shared kivo(s), %2 fetched, %3")
                    .arg(shared)
                    .arg(fetched)
                    .arg(changed ? QStringLiteral("settings changed") : QStringLiteral("no change")));
    });
}

void KivoMacEngine::pullSettings(std::function<void(int, bool)> done) {
    if (kivoList->empty()) {
        if (done) {
            done(0, false);
        }
        return;
    }
    const auto userId = env_.cloud->socialUserId();
    // The waiting pushes go first, through the cloud's own retry, which leaves out a Kivo whose push runs now;
    // then the refresh.
    env_.cloud->retryPendingPushes(
        kivoList.get(), userId,
        [this, alive = liveness_.watch()](const QString& kivoId, qint64 version) {
            if (alive.alive()) {
                storeVersion(kivoId, version);
            }
        },
        [this, alive = liveness_.watch(), userId, done] {
            if (!alive.alive()) {
                return;
            }
            lastSettingsPull_ = now();
            const std::vector<Kivo> snapshot = kivoList.get();
            const std::map<QString, qint64> revisions = localEditRevision_;
            env_.cloud->refresh(snapshot, userId, [this, alive, revisions, done](KivoEngineCloud::RefreshOutcomes outcomes) {
                if (!alive.alive()) {
                    return;
                }
                const bool changed = applyRefreshOutcomes(outcomes, revisions);
                env_.cloud->syncKivoListeners();
                if (done) {
                    done(static_cast<int>(outcomes.size()), changed);
                }
            });
        });
}

bool KivoMacEngine::applyRefreshOutcomes(const std::map<QString, KivoCloudService::RefreshOutcome>& outcomes,
                                         const std::map<QString, qint64>& revisionsAtStart) {
    if (outcomes.empty()) {
        return false;
    }
    const std::set<QString> pending = env_.cloud->pendingSyncIds();
    std::vector<Kivo> copy = kivoList.get();
    for (Kivo& record : copy) {
        const auto outcome = outcomes.find(record.id);
        if (outcome == outcomes.end()) {
            continue;
        }
        if (outcome->second.kind == KivoCloudService::RefreshOutcome::Kind::notMember) {
            record.cloudDocId.reset();
            record.isCloudOwner.reset();
            record.focusSession.reset();
            record.pendingFocusStop.reset();
            continue;
        }
        record.isCloudOwner = outcome->second.isOwner;
        if (!outcome->second.record) {
            continue;
        }
        const auto revisionNow = localEditRevision_.find(record.id);
        const auto revisionThen = revisionsAtStart.find(record.id);
        const qint64 now = revisionNow == localEditRevision_.end() ? 0 : revisionNow->second;
        const qint64 then = revisionThen == revisionsAtStart.end() ? 0 : revisionThen->second;
        const bool localIsNewer = now != then || settingsPushWork_.contains(record.id) ||
                                  settingsPushInFlight_.contains(record.id) || pending.contains(record.id);
        if (localIsNewer) {
            log(LogCategory::NET, QStringLiteral("Kivo %1 refresh skipped: a local edit is newer").arg(record.id));
            record.applyCloudFocusSession(outcome->second.record->focusSession);
        } else {
            applyCloudRecord(record, *outcome->second.record);
        }
    }
    if (copy == kivoList.get()) {
        return false;
    }
    setKivos(std::move(copy));
    save();
    recomputeVerdicts();
    return true;
}

void KivoMacEngine::reportStatuses() {
    const Date current = now();
    const auto userId = env_.cloud->socialUserId();
    for (const Kivo& record : kivoList.get()) {
        if (!record.cloudDocId) {
            continue;
        }
        DeviceStatusValue value = DeviceStatusValue::bluetoothDisabled;
        if (bluetoothEnabled.get()) {
            value = isInRange(record.id) ? DeviceStatusValue::inside : DeviceStatusValue::outside;
        }
        const auto reported = reportedStatus_.find(record.id);
        if (reported != reportedStatus_.end() && reported->second.value == value &&
            current - reported->second.at < kPresenceRefresh) {
            continue;
        }
        reportedStatus_[record.id] = ReportedStatus{value, current};
        if (userId) {
            env_.cloud->reportPresence(record.id, env_.cloud->deviceId(), value);
        }
    }
}

void KivoMacEngine::applyFocusSession(const std::optional<KivoFocusSession>& session, const QString& kivoId) {
    const auto index = indexOf(kivoId);
    if (!index) {
        return;
    }
    Kivo record = kivoList.get()[*index];
    const auto previous = record.focusSession;
    if (!record.applyCloudFocusSession(session)) {
        return;
    }
    std::vector<Kivo> list = kivoList.get();
    list[*index] = record;
    setKivos(std::move(list));
    save();
    recomputeVerdicts();
    queueFocusSessionChanged(kivoId, previous);
    if (session && !session->endedAt && session->endsAt > wholeSeconds(now())) {
        kivoLog(QStringLiteral("Focus session %1 on %2 until %3").arg(session->id, kivoId).arg(session->endsAt));
    } else {
        kivoLog(QStringLiteral("Focus session on %1 ended").arg(kivoId));
    }
}

std::optional<KivoFocusSession> KivoMacEngine::stopFocusSession(const QString& kivoId, const QString& sessionId, Date stopTime,
                                                                const std::optional<KivoFocusSession>& held) {
    const auto index = indexOf(kivoId);
    if (!index) {
        return std::nullopt;
    }
    Kivo record = kivoList.get()[*index];
    const auto previous = record.focusSession;
    auto ended = record.stopFocusSession(sessionId, stopTime, held);
    if (!ended) {
        return std::nullopt;
    }
    std::vector<Kivo> list = kivoList.get();
    list[*index] = record;
    setKivos(std::move(list));
    save();
    recomputeVerdicts();
    queueFocusSessionChanged(kivoId, previous);
    kivoLog(QStringLiteral("Focus session %1 on %2 stopped on this Mac").arg(sessionId, kivoId));
    return ended;
}

void KivoMacEngine::clearPendingFocusStop(const QString& kivoId, const QString& sessionId) {
    const auto index = indexOf(kivoId);
    if (!index) {
        return;
    }
    const Kivo& stored = kivoList.get()[*index];
    if (!stored.pendingFocusStop || stored.pendingFocusStop->id != sessionId) {
        return;
    }
    std::vector<Kivo> list = kivoList.get();
    list[*index].pendingFocusStop.reset();
    setKivos(std::move(list));
    save();
}

void KivoMacEngine::queueFocusSessionChanged(const QString& kivoId, const std::optional<KivoFocusSession>& previous) {
    if (!env_.focusSessionChanged) {
        return;
    }
    env_.runLoop->post([this, alive = liveness_.watch(), kivoId, previous] {
        if (!alive.alive()) {
            return;
        }
        if (const auto stored = kivo(kivoId)) {
            env_.focusSessionChanged(*stored, previous);
        }
    });
}

}  // namespace plumloft
