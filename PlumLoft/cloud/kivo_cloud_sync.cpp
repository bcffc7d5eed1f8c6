// What flows from this computer to a registered Kivo's documents, and the live link back.
#include <QStringList>
#include <cmath>

#include "PlumLoft/cloud/account_identity.h"
#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/cloud/kivo_database_chain.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

const QString kDidSignIn = QStringLiteral("didSignIn");
const QString kDidSignOut = QStringLiteral("didSignOut");

void logSync(const QString& message) {
    log(LogCategory::NET, message);
}

std::set<QString> cloudIds(const std::vector<Kivo>& kivos) {
    std::set<QString> ids;
    for (const Kivo& kivo : kivos) {
        if (kivo.cloudDocId) {
            ids.insert(kivo.id);
        }
    }
    return ids;
}

}  // namespace

// --- Settings push and the retry set ---

void KivoCloudService::pushSettings(const Kivo& kivo, const std::optional<QString>& userId,
                                    std::function<void(std::optional<qint64>)> completion) {
    if (!completion) {
        completion = [](std::optional<qint64>) {};
    }
    if (!userId || userId->isEmpty() || !kivo.cloudDocId) {
        completion(std::nullopt);
        return;
    }
    if (kivo.isCloudOwner == false) {
        logSync(QStringLiteral("Kivo %1 settings push skipped: not the owner").arg(kivo.id));
        // A member's edits stay on this computer; the owner's settings come back with the next refresh.
        markPendingOnMain(kivo.id, false);
        completion(std::nullopt);
        return;
    }
    const QString kivoId = kivo.id;
    const QString user = *userId;
    setBusyOnMain(kivoId, true);
    pushesRunning_.insert(kivoId);
    const auto finish = [this, kivoId, completion](std::optional<qint64> version) {
        pushesRunning_.erase(kivoId);
        setBusyOnMain(kivoId, false);
        completion(version);
    };
    const auto failed = guarded([this, kivoId, finish](const CloudError& error) {
        if (kivoDatabaseErrorCase(error) == KivoDatabaseErrorCase::notOwner) {
            logSync(QStringLiteral("Kivo %1 settings push refused: not the owner").arg(kivoId));
            markPendingOnMain(kivoId, false);
        } else {
            markPendingOnMain(kivoId, true);
            logSync(QStringLiteral("Kivo %1 settings push failed, will retry: %2").arg(kivoId, error.description));
        }
        finish(std::nullopt);
    });
    const auto succeeded = guarded([this, kivoId, user, finish](qint64 version) {
        markPendingOnMain(kivoId, false);
        logSync(QStringLiteral("Kivo %1 settings pushed by %2 (v%3)").arg(kivoId, user).arg(version));
        Logger::logEvent(QStringLiteral("kivoSettingsPushed"), {{QStringLiteral("version"), version}});
        finish(version);
    });
    const std::optional<QString> location =
        kivo.locationTypeRaw && !kivo.locationTypeRaw->isEmpty() ? kivo.locationTypeRaw : std::nullopt;
    const QString name = kivo.name;
    database_.pushSettings(deviceId(), kivoId, cloudSettings(kivo), guarded([=, this](CloudResult<qint64> pushed) {
                               if (!pushed.ok()) {
                                   failed(pushed.error());
                                   return;
                               }
                               const qint64 version = pushed.value();
                               database_.updateKivoFields(
                                   kivoId, QStringLiteral("displayName"), name, guarded([=, this](CloudStatus named) {
                                       if (!named.ok()) {
                                           failed(named.error());
                                           return;
                                       }
                                       if (!location) {
                                           succeeded(version);
                                           return;
                                       }
                                       database_.updateKivoFields(kivoId, QStringLiteral("locationType"), *location,
                                                                  guarded([=](CloudStatus located) {
                                                                      if (!located.ok()) {
                                                                          failed(located.error());
                                                                          return;
                                                                      }
                                                                      succeeded(version);
                                                                  }));
                                   }));
                           }));
}

struct KivoCloudService::RetryRun {
    std::vector<Kivo> due;
    std::optional<QString> userId;
    std::function<void(const QString& kivoId, qint64 version)> pushed;
    std::function<void()> done;
    size_t next = 0;
};

void KivoCloudService::retryPendingPushes(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                                          std::function<void(const QString& kivoId, qint64 version)> pushed,
                                          std::function<void()> done) {
    auto run = std::make_shared<RetryRun>();
    run->userId = userId;
    run->pushed = std::move(pushed);
    run->done = std::move(done);
    if (userId && !userId->isEmpty()) {
        for (const Kivo& kivo : kivos) {
            // A push still running carries the newest settings already.
            if (pendingSyncIds->count(kivo.id) && !pushesRunning_.count(kivo.id)) {
                run->due.push_back(kivo);
            }
        }
    }
    retryNext(std::move(run));
}

// One push after the other, each after the previous one ended.
void KivoCloudService::retryNext(std::shared_ptr<RetryRun> run) {
    if (run->next == run->due.size()) {
        if (run->done) {
            run->done();
        }
        return;
    }
    const Kivo& kivo = run->due[run->next++];
    // A push started or succeeded while the ones before ran.
    if (!pendingSyncIds->count(kivo.id) || pushesRunning_.count(kivo.id)) {
        retryNext(std::move(run));
        return;
    }
    pushSettings(kivo, run->userId, guarded([this, run, kivoId = kivo.id](std::optional<qint64> version) {
                     if (version && run->pushed) {
                         run->pushed(kivoId, *version);
                     }
                     retryNext(run);
                 }));
}

void KivoCloudService::markPendingOnMain(const QString& kivoId, bool pending) {
    postToMain([kivoId, pending](KivoCloudService& service) { service.setPendingSync(kivoId, pending); });
}

void KivoCloudService::setPendingSync(const QString& kivoId, bool pending) {
    pendingSyncIds.modify([&](auto& ids) {
        if (pending) {
            ids.insert(kivoId);
        } else {
            ids.erase(kivoId);
        }
    });
    // Written whole after every change, an empty list included; std::set keeps it sorted.
    QStringList stored;
    for (const QString& id : *pendingSyncIds) {
        stored.append(id);
    }
    defaults().setStringArray(kPendingSyncKey, stored);
}

// --- Presence, streak and unregistering ---

void KivoCloudService::reportPresence(const QString& kivoId, const QString& deviceId, DeviceStatusValue status,
                                      std::function<void()> done) {
    database_.updatePresence(kivoId, deviceId, status, [kivoId, status, done](CloudStatus result) {
        if (!result.ok()) {
            logSync(QStringLiteral("Kivo %1 presence report (%2) failed: %3")
                        .arg(kivoId, rawValue(status), result.error().description));
        }
        if (done) {
            done();
        }
    });
}

void KivoCloudService::resetStreak(const QString& kivoId, const std::optional<QString>& userId) {
    if (!userId || userId->isEmpty()) {
        return;
    }
    database_.resetStreak(kivoId, kivochain::nowSeconds(), [kivoId](CloudStatus result) {
        if (result.ok()) {
            logSync(QStringLiteral("Kivo %1 streak reset in cloud").arg(kivoId));
        } else {
            logSync(QStringLiteral("Kivo %1 streak reset failed: %2").arg(kivoId, result.error().description));
        }
    });
}

void KivoCloudService::unregister(const QString& kivoId, const std::optional<QString>& userId) {
    if (!userId || userId->isEmpty()) {
        return;
    }
    const QString device = deviceId();
    database_.leave(device, kivoId, device, guarded([this, kivoId](CloudStatus result) {
                        if (result.ok()) {
                            logSync(QStringLiteral("Kivo %1 device unregistered").arg(kivoId));
                        } else {
                            logSync(QStringLiteral("Kivo %1 unregister failed: %2").arg(kivoId, result.error().description));
                        }
                        membersByKivo.modify([&](auto& rows) { rows.erase(kivoId); });
                    }));
}

// --- Listeners ---

namespace {

constexpr TimeInterval kRelistenFirstWait = 2;
constexpr TimeInterval kRelistenLongestWait = 300;

}  // namespace

void KivoCloudService::startCloudListeners(KivoEngineLink& engine) {
    if (!focusListenerTriggers_.empty()) {
        return;
    }
    engine_ = &engine;
    lastCloudIds_ = cloudIds(engine.pairedKivos().get());
    // A published list arrives before it is stored: the resync runs after it, on the main loop.
    kivosSubscription_ = engine.pairedKivos().sink([this](const std::vector<Kivo>& kivos) {
        std::set<QString> ids = cloudIds(kivos);
        if (ids == lastCloudIds_) {
            return;
        }
        lastCloudIds_ = std::move(ids);
        postToMain([](KivoCloudService& service) { service.syncKivoListeners(); });
    });
    for (const QString& name : {kDidSignIn, kDidSignOut}) {
        focusListenerTriggers_.push_back(NotificationCenter::defaultCenter().addObserver(
            name, guarded([this](const Notification&) { syncKivoListeners(); }), &RunLoop::main()));
    }
    syncKivoListeners();
}

void KivoCloudService::syncKivoListeners() {
    const std::set<QString> wanted =
        engine_ && account().isSignedIn() ? cloudIds(engine_->pairedKivos().get()) : std::set<QString>{};
    for (auto it = focusListeners_.begin(); it != focusListeners_.end();) {
        it = wanted.count(it->first) ? std::next(it) : focusListeners_.erase(it);
    }
    std::erase_if(relistenTimers_, [&](const auto& entry) { return !wanted.count(entry.first); });
    std::erase_if(listenerFailures_, [&](const auto& entry) { return !wanted.count(entry.first); });
    for (const QString& kivoId : wanted) {
        if (focusListeners_.count(kivoId)) {
            continue;
        }
        const auto onError = guarded([this, kivoId](const CloudError& error) {
            // Our database keeps a failed listener registered, so it is removed here and attached anew after a
            // wait: a session started or stopped elsewhere would otherwise go unheard until the next resync.
            focusListeners_.erase(kivoId);
            const int failures = ++listenerFailures_[kivoId];
            const TimeInterval wait =
                std::min(kRelistenFirstWait * std::pow(2.0, std::min(failures - 1, 16)), kRelistenLongestWait);
            logSync(QStringLiteral("Kivo %1 listener stopped, listening again in %2 s: %3")
                        .arg(kivoId)
                        .arg(wait)
                        .arg(error.description));
            relistenTimers_[kivoId] = RunLoop::main().scheduleOnce(wait, guarded([this, kivoId] {
                                                                       relistenTimers_.erase(kivoId);
                                                                       syncKivoListeners();
                                                                   }));
        });
        const auto onChange = guarded([this, kivoId](const std::optional<KivoCloudRecord>& record) {
            listenerFailures_.erase(kivoId);
            // Only the focus session comes this way; everything else arrives with the periodic refresh.
            if (engine_) {
                engine_->applyFocusSession(record ? record->focusSession : std::nullopt, kivoId);
            }
        });
        focusListeners_.emplace(
            kivoId, databaseClient_->addSnapshotListener(KivoDatabaseService::kivoDocument(kivoId),
                                                         [onError, onChange](const CloudResult<DocumentSnapshot>& event) {
                                                             KivoDatabaseService::deliverKivoSnapshot(event, onError, onChange);
                                                         }));
    }
}

std::set<QString> KivoCloudService::listenedKivoIds() const {
    std::set<QString> ids;
    for (const auto& [kivoId, registration] : focusListeners_) {
        ids.insert(kivoId);
    }
    return ids;
}

}  // namespace plumloft
