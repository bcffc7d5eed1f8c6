#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "PlumLoft/blocking/kivo_mac.h"

namespace plumloft::testing {

// Kivo verdicts a test sets by bundle identifier or address, paired Kivos and the one holding the settings lock;
// safe from any thread.
class FakeKivoMac final : public KivoMac {
public:
    bool isBlockingThroughQuickDisable() const override { return blockingThroughQuickDisable.load(); }
    bool nearbyKivoListsApp(const QString& bundleId) const override {
        std::lock_guard lock(mutex_);
        return nearbyApps_.contains(bundleId);
    }
    bool nearbyKivoListsSite(const QString& address) const override {
        std::lock_guard lock(mutex_);
        return nearbySites_.contains(address);
    }
    std::optional<PauseConfig> pauseConfigForApp(const QString& bundleId, const QString&) const override {
        std::lock_guard lock(mutex_);
        const auto found = apps_.find(bundleId);
        return found == apps_.end() ? std::nullopt : std::optional<PauseConfig>(found->second);
    }
    std::optional<PauseConfig> pauseConfigForSite(const QString& address) const override {
        std::lock_guard lock(mutex_);
        const auto found = sites_.find(address);
        return found == sites_.end() ? std::nullopt : std::optional<PauseConfig>(found->second);
    }

    std::vector<Kivo> kivos() const override {
        std::lock_guard lock(mutex_);
        return kivos_;
    }
    std::optional<Kivo> settingsLockingKivo() const override {
        std::lock_guard lock(mutex_);
        return lockingKivo_;
    }
    QString settingsLockMessage(const Kivo& kivo) const override {
        return kivoSettingsLockMessage(kivo, bluetoothEnabled.load());
    }

    void setKivos(std::vector<Kivo> kivos) {
        std::lock_guard lock(mutex_);
        kivos_ = std::move(kivos);
    }
    void setSettingsLockingKivo(std::optional<Kivo> kivo) {
        std::lock_guard lock(mutex_);
        lockingKivo_ = std::move(kivo);
    }

    void blockApp(const QString& bundleId, const PauseConfig& config) {
        std::lock_guard lock(mutex_);
        apps_[bundleId] = config;
    }
    void blockSite(const QString& address, const PauseConfig& config) {
        std::lock_guard lock(mutex_);
        sites_[address] = config;
    }
    void setNearbyApp(const QString& bundleId) {
        std::lock_guard lock(mutex_);
        nearbyApps_.insert(bundleId);
    }
    void setNearbySite(const QString& address) {
        std::lock_guard lock(mutex_);
        nearbySites_.insert(address);
    }

    // A Kivo's configuration as the presence engine makes it.
    static PauseConfig verdict(const QString& kivoId) {
        PauseConfig config;
        config.activePause = true;
        config.name = QStringLiteral("Desk Kivo");
        config.groupId = kivoId;
        config.blocked = true;
        config.ruleType = QStringLiteral("kivo");
        return config;
    }

    std::atomic<bool> blockingThroughQuickDisable{false};
    std::atomic<bool> bluetoothEnabled{true};

private:
    mutable std::mutex mutex_;
    std::map<QString, PauseConfig> apps_;
    std::map<QString, PauseConfig> sites_;
    std::set<QString> nearbyApps_;
    std::set<QString> nearbySites_;
    std::vector<Kivo> kivos_;
    std::optional<Kivo> lockingKivo_;
};

}  // namespace plumloft::testing
