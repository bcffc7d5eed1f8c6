#include "PlumLoft/kivo-engine/kivo_engine_cloud.h"

#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/model/kivo.h"

namespace plumloft {
namespace {

class ProcessKivoCloud final : public KivoEngineCloud {
public:
    std::optional<QString> socialUserId() const override {
        const AccountState& state = AccountSession::shared().state.get();
        if (!state.account || state.account->socialUserId.isEmpty()) {
            return std::nullopt;
        }
        return state.account->socialUserId;
    }
    QString deviceId() const override { return KivoCloudService::macDeviceId(); }
    void registerKivo(const Kivo& kivo, const std::optional<QString>& userId, std::function<void(Kivo)> done) override {
        KivoCloudService::shared().registerKivo(kivo, userId, std::move(done));
    }
    void pushSettings(const Kivo& kivo, const std::optional<QString>& userId,
                      std::function<void(std::optional<qint64>)> done) override {
        KivoCloudService::shared().pushSettings(kivo, userId, std::move(done));
    }
    void refresh(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                 std::function<void(RefreshOutcomes)> done) override {
        KivoCloudService::shared().refresh(kivos, userId, std::move(done));
    }
    std::set<QString> pendingSyncIds() const override { return KivoCloudService::shared().pendingSyncIds.get(); }
    void retryPendingPushes(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                            std::function<void(const QString& kivoId, qint64 version)> pushed,
                            std::function<void()> done) override {
        KivoCloudService::shared().retryPendingPushes(kivos, userId, std::move(pushed), std::move(done));
    }
    void reportPresence(const QString& kivoId, const QString& deviceId, DeviceStatusValue status) override {
        KivoCloudService::shared().reportPresence(kivoId, deviceId, status);
    }
    void resetStreak(const QString& kivoId, const std::optional<QString>& userId) override {
        KivoCloudService::shared().resetStreak(kivoId, userId);
    }
    void unregister(const QString& kivoId, const std::optional<QString>& userId) override {
        KivoCloudService::shared().unregister(kivoId, userId);
    }
    void syncKivoListeners() override { KivoCloudService::shared().syncKivoListeners(); }
    void resetClaimStates() override { KivoCloudService::shared().resetClaimStates(); }
};

}  // namespace

KivoEngineCloud& KivoEngineCloud::process() {
    static ProcessKivoCloud cloud;
    return cloud;
}

}  // namespace plumloft
