#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "shared-contracts/device_status.h"

namespace plumloft {

struct Kivo;

// What the presence engine asks of the account and the Kivo cloud. The process's form goes to the shared
// KivoCloudService and AccountSession; tests script one. Main thread; completions run there.
class KivoEngineCloud {
public:
    using RefreshOutcomes = std::map<QString, KivoCloudService::RefreshOutcome>;

    virtual ~KivoEngineCloud() = default;

    // The signed-in account's user id; none when signed out.
    virtual std::optional<QString> socialUserId() const = 0;
    virtual QString deviceId() const = 0;

    virtual void registerKivo(const Kivo& kivo, const std::optional<QString>& userId, std::function<void(Kivo)> done) = 0;
    virtual void pushSettings(const Kivo& kivo, const std::optional<QString>& userId,
                              std::function<void(std::optional<qint64>)> done) = 0;
    virtual void refresh(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                         std::function<void(RefreshOutcomes)> done) = 0;
    // Kivos whose failed push waits for a retry.
    virtual std::set<QString> pendingSyncIds() const = 0;
    // Pushes again, one after the other, those of `kivos` whose failed push waits for a retry, leaving out any
    // Kivo whose push is running now (it carries the newest settings already); `pushed` gets each new version and
    // `done` runs at the end.
    virtual void retryPendingPushes(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                                    std::function<void(const QString& kivoId, qint64 version)> pushed,
                                    std::function<void()> done) = 0;
    virtual void reportPresence(const QString& kivoId, const QString& deviceId, DeviceStatusValue status) = 0;
    virtual void resetStreak(const QString& kivoId, const std::optional<QString>& userId) = 0;
    virtual void unregister(const QString& kivoId, const std::optional<QString>& userId) = 0;
    virtual void syncKivoListeners() = 0;
    virtual void resetClaimStates() = 0;

    // The process's cloud: KivoCloudService::shared() and AccountSession::shared().
    static KivoEngineCloud& process();
};

}  // namespace plumloft
