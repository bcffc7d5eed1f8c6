#pragma once

#include <deque>
#include <utility>

#include "PlumLoft/kivo-engine/kivo_engine_cloud.h"
#include "PlumLoft/model/kivo.h"

namespace plumloft::testing {

// The account and the Kivo cloud as a test scripts them: calls are recorded, completions held until the test
// answers them.
class FakeKivoEngineCloud final : public KivoEngineCloud {
public:
    std::optional<QString> socialUserId() const override { return userId; }
    QString deviceId() const override { return device; }
    void registerKivo(const Kivo& kivo, const std::optional<QString>&, std::function<void(Kivo)> done) override {
        registrations.emplace_back(kivo, std::move(done));
    }
    void pushSettings(const Kivo& kivo, const std::optional<QString>&, std::function<void(std::optional<qint64>)> done) override {
        pushes.emplace_back(kivo, std::move(done));
    }
    void refresh(const std::vector<Kivo>& kivos, const std::optional<QString>&,
                 std::function<void(RefreshOutcomes)> done) override {
        refreshes.emplace_back(kivos, std::move(done));
    }
    std::set<QString> pendingSyncIds() const override { return pending; }
    void reportPresence(const QString& kivoId, const QString&, DeviceStatusValue status) override {
        presence.emplace_back(kivoId, status);
    }
    void resetStreak(const QString& kivoId, const std::optional<QString>&) override { streakResets.push_back(kivoId); }
    void unregister(const QString& kivoId, const std::optional<QString>&) override { unregistered.push_back(kivoId); }
    void syncKivoListeners() override { ++listenerSyncs; }
    void resetClaimStates() override { ++claimResets; }

    std::optional<QString> userId = QStringLiteral("U1");
    QString device = QStringLiteral("THIS-COMPUTER");
    std::set<QString> pending;
    std::deque<std::pair<Kivo, std::function<void(Kivo)>>> registrations;
    std::deque<std::pair<Kivo, std::function<void(std::optional<qint64>)>>> pushes;
    std::deque<std::pair<std::vector<Kivo>, std::function<void(RefreshOutcomes)>>> refreshes;
    std::vector<std::pair<QString, DeviceStatusValue>> presence;
    std::vector<QString> streakResets;
    std::vector<QString> unregistered;
    int listenerSyncs = 0;
    int claimResets = 0;
};

}  // namespace plumloft::testing
