// The cloud service's object, this computer's device id, claim states, registration, refresh and member rows.
#include "PlumLoft/cloud/kivo_cloud_service.h"

#include <QSysInfo>
#include <atomic>
#include <mutex>

#include "PlumLoft/cloud/account_identity.h"
#include "PlumLoft/cloud/kivo_cloud_mapping.h"
#include "platform/analytics/logger.h"
#include "platform/cloud/cloud_services.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

const QString kDeviceIdKey = QStringLiteral("macDeviceId");
const QString kPlatform = QStringLiteral("macos");

std::atomic<KivoCloudService*> installedService{nullptr};

void logNet(const QString& message) {
    log(LogCategory::NET, message);
}

QString hostDeviceName() {
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("Mac") : host;
}

}  // namespace

const QString KivoCloudService::kPendingSyncKey = QStringLiteral("macKivoPendingSyncIds");

QString KivoClaimState::description() const {
    switch (state) {
    case Case::claimedByMe:
        return QStringLiteral("claimedByMe");
    case Case::claimedByOther:
        return QStringLiteral("claimedByOther");
    case Case::unknown:
        return QStringLiteral("unknown");
    case Case::unclaimed:
        return QStringLiteral("unclaimed");
    }
    return {};
}

KivoCloudService::KivoCloudService(Environment environment)
    : databaseClient_(std::move(environment.database)),
      database_(databaseClient_),
      defaults_(environment.defaults),
      account_(environment.account),
      deviceName_(environment.deviceName.value_or(hostDeviceName())) {
    const QStringList pending = defaults().stringArrayForKey(kPendingSyncKey).value_or(QStringList{});
    pendingSyncIds.set(std::set<QString>(pending.begin(), pending.end()));
}

KivoCloudService::~KivoCloudService() {
    liveness_.invalidate();
    KivoCloudService* self = this;
    installedService.compare_exchange_strong(self, nullptr);
}

KivoCloudService& KivoCloudService::shared() {
    if (KivoCloudService* service = installedService.load()) {
        return *service;
    }
    // Created once and kept for the life of the process, like the other process-wide objects.
    static KivoCloudService* created = nullptr;
    if (!created) {
        Environment environment;
        // The screens and the engine reach this service while the program starts, before the cloud is
        // configured; it must still talk to the configured database afterwards.
        environment.database = makeProcessDocumentDatabase();
        created = new KivoCloudService(std::move(environment));
    }
    installedService.store(created);
    return *created;
}

void KivoCloudService::setShared(KivoCloudService* service) {
    installedService.store(service);
}

QString KivoCloudService::macDeviceId() {
    return macDeviceId(sharedDefaults());
}

QString KivoCloudService::macDeviceId(Defaults& defaults) {
    // Two first uses at the same moment must not make two identifiers.
    static std::mutex creating;
    std::lock_guard lock(creating);
    const QVariant stored = defaults.object(kDeviceIdKey);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty()) {
        return stored.toString();
    }
    const QString created = uuidString(makeUuid());
    defaults.setString(kDeviceIdKey, created);
    logNet(QStringLiteral("Generated macDeviceId"));
    return created;
}

QString KivoCloudService::deviceId() const {
    return macDeviceId(defaults());
}

AccountIdentity& KivoCloudService::account() const {
    return account_ ? *account_ : AccountIdentity::shared();
}

Defaults& KivoCloudService::defaults() const {
    return defaults_ ? *defaults_ : sharedDefaults();
}

void KivoCloudService::postToMain(std::function<void(KivoCloudService&)> task) {
    RunLoop::main().post(guarded([this, task = std::move(task)] { task(*this); }));
}

// --- Claim states ---

void KivoCloudService::lookupClaimState(const QString& kivoId, const std::optional<QString>& userId) {
    const auto known = claimStates->find(kivoId);
    if (known != claimStates->end() && known->second.state != KivoClaimState::Case::unknown) {
        return;
    }
    if (!claimLookupsInFlight_.insert(kivoId).second) {
        return;
    }
    database_.lookupKivo(
        kivoId, guarded([this, kivoId, userId](CloudResult<std::optional<KivoCloudRecord>> result) {
            claimLookupsInFlight_.erase(kivoId);
            if (!result.ok()) {
                claimStates.modify([&](auto& states) { states[kivoId] = KivoClaimState::of(KivoClaimState::Case::unknown); });
                logNet(QStringLiteral("Claim lookup %1 failed: %2").arg(kivoId, result.error().description));
                return;
            }
            const std::optional<KivoCloudRecord>& record = result.value();
            KivoClaimState state = KivoClaimState::of(KivoClaimState::Case::unclaimed);
            if (record && !record->ownerUserIds.empty()) {
                const bool mine = userId && (record->isOwner(*userId) || record->isMember(*userId));
                state =
                    KivoClaimState::of(mine ? KivoClaimState::Case::claimedByMe : KivoClaimState::Case::claimedByOther, record);
            }
            claimStates.modify([&](auto& states) { states[kivoId] = state; });
            logNet(QStringLiteral("Claim lookup %1: %2").arg(kivoId, state.description()));
        }));
}

void KivoCloudService::resetClaimStates() {
    claimStates.set({});
    claimLookupsInFlight_.clear();
}

// --- Registration ---

void KivoCloudService::registerKivo(const Kivo& kivo, const std::optional<QString>& userId,
                                    std::function<void(Kivo)> completion) {
    if (!completion) {
        completion = [](Kivo) {};
    }
    if (!userId || userId->isEmpty()) {
        logNet(QStringLiteral("Kivo %1 staying local: no account").arg(kivo.id));
        completion(kivo);
        return;
    }
    setBusyOnMain(kivo.id, true);
    const QString user = *userId;
    const QString device = deviceId();
    const auto giveUp = guarded([this, kivo, completion](const QString& description) {
        logNet(QStringLiteral("Kivo %1 cloud registration failed: %2").arg(kivo.id, description));
        setBusyOnMain(kivo.id, false);
        completion(kivo);
    });
    const auto join = [this, kivo, user, device](KivoDatabaseService::Completion<KivoDatabaseResult> joined) {
        database_.joinAsMember(user, device, kPlatform, deviceName_, kivo.id, std::move(joined));
    };
    // Every failure before a registration: a claim that lost the race to another device joins instead.
    const auto failed = guarded([this, kivo, user, completion, join, giveUp](const CloudError& error) {
        if (!error.description.contains(QStringLiteral("already claimed"))) {
            giveUp(error.description);
            return;
        }
        join(guarded([this, kivo, user, completion, giveUp, error](CloudResult<KivoDatabaseResult> joined) {
            if (!joined.ok()) {
                logNet(QStringLiteral("Kivo %1 member-join fallback failed: %2").arg(kivo.id, joined.error().description));
                giveUp(error.description);
                return;
            }
            finishRegistration(kivo, user, joined->kivo, false, true, completion);
        }));
    });
    const auto registered = [this, kivo, user, completion, failed](bool claimed) {
        return guarded([this, kivo, user, completion, failed, claimed](CloudResult<KivoDatabaseResult> result) {
            if (!result.ok()) {
                failed(result.error());
                return;
            }
            finishRegistration(kivo, user, result->kivo, claimed, false, completion);
        });
    };
    database_.lookupKivo(
        kivo.id, guarded([this, kivo, user, device, join, failed, registered](CloudResult<std::optional<KivoCloudRecord>> found) {
            if (!found.ok()) {
                failed(found.error());
                return;
            }
            if (found.value()) {
                join(registered(false));
                return;
            }
            database_.claimOrRegister(user, device, kivo.id, kivo.id, kPlatform, deviceName_, kivo.name, cloudSettings(kivo),
                                      registered(true));
        }));
}

void KivoCloudService::finishRegistration(const Kivo& kivo, const QString& userId, const KivoCloudRecord& record, bool claimed,
                                          bool raced, const std::function<void(Kivo)>& completion) {
    Kivo registered = kivo;
    applyCloudRecord(registered, record);
    registered.isCloudOwner = record.isOwner(userId);
    if (raced) {
        logNet(QStringLiteral("Kivo %1 claim raced; joined as member").arg(kivo.id));
    } else {
        logNet(QStringLiteral("Kivo %1 registered in cloud (claimed=%2)")
                   .arg(kivo.id, claimed ? QStringLiteral("true") : QStringLiteral("false")));
        Logger::logEvent(QStringLiteral("kivoCloudRegistered"),
                         {{QStringLiteral("platform"), kPlatform}, {QStringLiteral("claimed"), claimed}});
    }
    setBusyOnMain(kivo.id, false);
    completion(registered);
}

// --- Refresh and members ---

void KivoCloudService::refresh(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                               std::function<void(std::map<QString, RefreshOutcome>)> completion) {
    if (!completion) {
        completion = [](std::map<QString, RefreshOutcome>) {};
    }
    if (!userId || userId->isEmpty()) {
        completion({});
        return;
    }
    refreshNext(kivos, 0, *userId, deviceId(), std::make_shared<std::map<QString, RefreshOutcome>>(), std::move(completion));
}

void KivoCloudService::refreshNext(std::vector<Kivo> kivos, size_t index, QString userId, QString deviceId,
                                   std::shared_ptr<std::map<QString, RefreshOutcome>> outcomes,
                                   std::function<void(std::map<QString, RefreshOutcome>)> completion) {
    while (index < kivos.size() && !kivos[index].cloudDocId) {
        ++index;
    }
    if (index == kivos.size()) {
        completion(std::move(*outcomes));
        return;
    }
    const QString kivoId = kivos[index].id;
    database_.fetchSync(
        kivoId, deviceId, guarded([=, this](CloudResult<KivoSyncResponse> result) {
            if (result.ok()) {
                (*outcomes)[kivoId] = RefreshOutcome{RefreshOutcome::Kind::record, result->kivo, result->kivo.isOwner(userId)};
                buildMembers(kivoId, result.value(), deviceId);
            } else if (kivoDatabaseErrorCase(result.error()) == KivoDatabaseErrorCase::notMember) {
                logNet(QStringLiteral("Kivo %1: this device is no longer a cloud member").arg(kivoId));
                (*outcomes)[kivoId] = RefreshOutcome{RefreshOutcome::Kind::notMember, std::nullopt, false};
                setMembersOnMain(kivoId, {});
            } else {
                logNet(QStringLiteral("Kivo %1 refresh failed: %2").arg(kivoId, result.error().description));
            }
            refreshNext(kivos, index + 1, userId, deviceId, outcomes, completion);
        }));
}

void KivoCloudService::setBusyOnMain(const QString& kivoId, bool busy) {
    postToMain([kivoId, busy](KivoCloudService& service) {
        service.busyKivoIds.modify([&](auto& ids) {
            if (busy) {
                ids.insert(kivoId);
            } else {
                ids.erase(kivoId);
            }
        });
    });
}

void KivoCloudService::setMembersOnMain(const QString& kivoId, std::vector<KivoMemberDisplay> members) {
    postToMain([kivoId, members = std::move(members)](KivoCloudService& service) {
        service.membersByKivo.modify([&](auto& rows) { rows[kivoId] = members; });
    });
}

void KivoCloudService::buildMembers(const QString& kivoId, const KivoSyncResponse& response, const QString& deviceId) {
    // Two profiles of one user: the first names the member.
    const std::vector<KivoUser> users = response.users.value_or(std::vector<KivoUser>{});
    std::map<QString, const KivoUser*> profiles;
    for (const KivoUser& user : users) {
        profiles.emplace(user.userId, &user);
    }
    std::vector<KivoMemberDisplay> rows;
    for (const KivoDeviceRecord& device : response.devices.value_or(std::vector<KivoDeviceRecord>{})) {
        const auto profile = profiles.find(device.userId);
        rows.push_back(KivoMemberDisplay{
            device.deviceId,
            device.userId,
            profile != profiles.end() ? profile->second->firstName + QLatin1Char(' ') + profile->second->lastName
                                      : QStringLiteral("Member"),
            device.deviceName,
            device.platform,
            response.kivo.isOwner(device.userId),
            device.deviceId == deviceId,
        });
    }
    setMembersOnMain(kivoId, std::move(rows));
}

}  // namespace plumloft
