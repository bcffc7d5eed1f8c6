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
    // A push runs until the test answers it; one that gives a version leaves the retry set.
    void pushSettings(const Kivo& kivo, const std::optional<QString>&, std::function<void(std::optional<qint64>)> done) override {
        pushing.insert(kivo.id);
        pushes.emplace_back(kivo, [this, kivoId = kivo.id, done = std::move(done)](std::optional<qint64> version) {
            pushing.erase(kivoId);
            if (version) {
                pending.erase(kivoId);
            }
            done(version);
        });
    }
    // As the cloud service does it: one push after the other, none beside a push that runs.
    void retryPendingPushes(const std::vector<Kivo>& kivos, const std::optional<QString>& userId,
                            std::function<void(const QString& kivoId, qint64 version)> pushed,
                            std::function<void()> done) override {
        auto due = std::make_shared<std::vector<Kivo>>();
        for (const Kivo& kivo : kivos) {
            if (pending.count(kivo.id) && !pushing.count(kivo.id)) {
                due->push_back(kivo);
            }
        }
        auto step = std::make_shared<std::function<void(size_t)>>();
        *step = [this, due, userId, pushed, done, weakStep = std::weak_ptr(step)](size_t index) {
            if (index == due->size()) {
                if (done) {
                    done();
                }
                return;
            }
            const QString kivoId = (*due)[index].id;
            pushSettings((*due)[index], userId, [pushed, kivoId, index, next = weakStep.lock()](std::optional<qint64> version) {
                if (version && pushed) {
                    pushed(kivoId, *version);
                }
                (*next)(index + 1);
            });
        };
        (*step)(0);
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
    std::set<QString> pushing;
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
