#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "PlumLoft/browser/site_blocker_engine.h"

namespace plumloft::testing {

// An engine for the browser side's tests: decisions by exact address, a suspension switch and a group list.
class FakeSiteBlockerEngine final : public SiteBlockerEngine {
public:
    std::optional<PauseConfig> blockingConfigForSite(const QString& address) const override {
        std::lock_guard lock(mutex_);
        ++decisionCount_;
        const auto found = configs_.find(address);
        return found == configs_.end() ? std::nullopt : std::optional<PauseConfig>(found->second);
    }
    bool isBlockingSuspended() const override { return suspended_.load(); }
    const std::vector<RizovOdurivInstance>& blockingGroups() const override { return groups_; }

    void setConfig(const QString& address, std::optional<PauseConfig> config) {
        std::lock_guard lock(mutex_);
        if (config) {
            configs_[address] = *config;
        } else {
            configs_.erase(address);
        }
    }
    void setSuspended(bool suspended) { suspended_ = suspended; }
    std::vector<RizovOdurivInstance>& groups() { return groups_; }
    int decisionCount() const {
        std::lock_guard lock(mutex_);
        return decisionCount_;
    }

    static PauseConfig pause(qint64 seconds, bool blocked = false, qint64 exercise = 0) {
        PauseConfig config;
        config.activePause = true;
        config.name = QStringLiteral("Group");
        config.pauseTimeSeconds = seconds;
        config.blocked = blocked;
        config.alternativeExerciseIndex = exercise;
        return config;
    }

private:
    mutable std::mutex mutex_;
    std::map<QString, PauseConfig> configs_;
    std::atomic<bool> suspended_{false};
    std::vector<RizovOdurivInstance> groups_;
    mutable int decisionCount_ = 0;
};

}  // namespace plumloft::testing
