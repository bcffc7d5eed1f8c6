#include "PlumLoft/kivo-kit-ui/kivo_member_status_store.h"

#include "PlumLoft/cloud/account_identity.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/cloud/kivo_database_service.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

KivoMemberStatusStore* installed = nullptr;

KivoMemberStatusStore::Environment processEnvironment() {
    KivoMemberStatusStore::Environment environment;
    environment.userId = [] { return AccountIdentity::shared().userId(); };
    environment.membersByKivo = [] { return KivoCloudService::shared().membersByKivo.get(); };
    environment.macDeviceId = [] { return KivoCloudService::macDeviceId(); };
    environment.fetch = [](const QString& kivoId, const QString&, KivoMemberStatusStore::FetchCompletion completion) {
        fetchMemberStatuses(KivoCloudService::shared().database(), kivoId, KivoCloudService::macDeviceId(),
                            std::move(completion));
    };
    return environment;
}

}  // namespace

KivoMemberStatusStore::KivoMemberStatusStore(Environment environment) : environment_(std::move(environment)) {}

KivoMemberStatusStore::~KivoMemberStatusStore() {
    liveness_.invalidate();
}

KivoMemberStatusStore& KivoMemberStatusStore::shared() {
    if (!installed) {
        // Lives as long as the process, like the services it reads.
        installed = new KivoMemberStatusStore(processEnvironment());
    }
    return *installed;
}

void KivoMemberStatusStore::setShared(KivoMemberStatusStore* store) {
    installed = store;
}

void KivoMemberStatusStore::refreshIfNeeded(const std::vector<Kivo>& kivos) {
    const std::optional<QString> userId = environment_.userId();
    if (!userId) {
        return;
    }
    const auto members = environment_.membersByKivo();
    const Date now = Clock::current().now();
    for (const Kivo& kivo : kivos) {
        if (!kivo.cloudDocId) {
            continue;
        }
        std::set<QString> people;
        if (const auto found = members.find(kivo.id); found != members.end()) {
            for (const KivoMemberDisplay& member : found->second) {
                people.insert(member.userId);
            }
        }
        const auto snapshot = snapshots->find(kivo.id);
        // The member rows may lag behind: a Kivo once seen shared stays shared.
        const bool shared = people.size() > 1 || (snapshot != snapshots->end() && snapshot->second.userIds.size() > 1);
        if (!shared) {
            continue;
        }
        if (const auto started = fetchedAt_.find(kivo.id);
            started != fetchedAt_.end() && now - started->second < kMinimumRefreshInterval) {
            continue;
        }
        if (beginFetch(kivo.id)) {
            startFetch(kivo.id, *userId, {});
        }
    }
}

void KivoMemberStatusStore::refresh(const Kivo& kivo, std::function<void()> done) {
    const std::optional<QString> userId = environment_.userId();
    if (!userId || !kivo.cloudDocId || !beginFetch(kivo.id)) {
        if (done) {
            done();
        }
        return;
    }
    startFetch(kivo.id, *userId, std::move(done));
}

bool KivoMemberStatusStore::beginFetch(const QString& kivoId) {
    if (inFlight_.count(kivoId) > 0) {
        return false;
    }
    inFlight_.insert(kivoId);
    fetchedAt_[kivoId] = Clock::current().now();
    return true;
}

void KivoMemberStatusStore::startFetch(const QString& kivoId, const QString& userId, std::function<void()> done) {
    environment_.fetch(
        kivoId, userId, [this, alive = liveness_.watch(), kivoId, done = std::move(done)](CloudResult<Snapshot> result) {
            if (!alive.alive()) {
                return;
            }
            inFlight_.erase(kivoId);
            if (result.ok()) {
                auto all = snapshots.get();
                all[kivoId] = std::move(result).value();
                snapshots.set(std::move(all));
            } else {
                log(LogCategory::NET,
                    QStringLiteral("Kivo %1 member status fetch failed: %2").arg(kivoId, result.error().description));
            }
            if (done) {
                done();
            }
        });
}

std::optional<DeviceStatusValue> KivoMemberStatusStore::deviceStatus(const QString& deviceId, const Kivo& kivo,
                                                                     const KivoPresence& presence) const {
    if (deviceId == environment_.macDeviceId()) {
        if (!presence.bluetoothEnabled) {
            return DeviceStatusValue::bluetoothDisabled;
        }
        return presence.isInRange && presence.isInRange(kivo.id) ? DeviceStatusValue::inside : DeviceStatusValue::outside;
    }
    const auto snapshot = snapshots->find(kivo.id);
    if (snapshot == snapshots->end()) {
        return std::nullopt;
    }
    for (const Device& device : snapshot->second.devices) {
        if (device.deviceId == deviceId) {
            return device.value;
        }
    }
    return std::nullopt;
}

std::optional<QString> KivoMemberStatusStore::presenceCountText(const Kivo& kivo, const KivoPresence& presence, Date now) const {
    if (kivo.isDisabled || !kivo.isBlockingActive(now, Calendar::current())) {
        return std::nullopt;
    }
    const auto snapshot = snapshots->find(kivo.id);
    if (snapshot == snapshots->end() || snapshot->second.userIds.size() <= 1) {
        return std::nullopt;
    }
    const DeviceStatusValue expected = kivo.isOutsideMode() ? DeviceStatusValue::outside : DeviceStatusValue::inside;
    std::set<QString> present;
    for (const Device& device : snapshot->second.devices) {
        if (deviceStatus(device.deviceId, kivo, presence) == expected) {
            present.insert(device.userId);
        }
    }
    const QString count = QString::number(present.size());
    if (kivo.publicMode.value_or(false)) {
        return count;
    }
    return QStringLiteral("%1 / %2").arg(count).arg(snapshot->second.userIds.size());
}

std::optional<QString> KivoMemberStatusStore::presenceCountText(const Kivo& kivo, const KivoPresence& presence) const {
    return presenceCountText(kivo, presence, Clock::current().now());
}

KivoMemberStatusStore::Snapshot memberStatusSnapshot(const KivoSyncResponse& response) {
    KivoMemberStatusStore::Snapshot snapshot;
    snapshot.userIds.insert(response.kivo.ownerUserIds.begin(), response.kivo.ownerUserIds.end());
    snapshot.userIds.insert(response.kivo.memberUserIds.begin(), response.kivo.memberUserIds.end());
    for (const KivoDeviceRecord& record : response.devices.value_or(std::vector<KivoDeviceRecord>{})) {
        KivoMemberStatusStore::Device device{record.deviceId, record.userId, std::nullopt};
        if (record.status) {
            device.value = record.status->value;
        }
        snapshot.devices.push_back(std::move(device));
    }
    return snapshot;
}

void fetchMemberStatuses(const KivoDatabaseService& database, const QString& kivoId, const QString& deviceId,
                         KivoMemberStatusStore::FetchCompletion completion) {
    database.fetchSync(kivoId, deviceId, [completion = std::move(completion)](CloudResult<KivoSyncResponse> result) {
        if (!result.ok()) {
            completion(result.error());
            return;
        }
        completion(memberStatusSnapshot(result.value()));
    });
}

}  // namespace plumloft
