#pragma once

#include <memory>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"

namespace plumloft::testing {

// The engine with the app-wide settings, the main window's settings gate and the Kivo engine installed, the
// shared quick-disable state and the new-group markers fresh.
class HomeFixture : public EngineFixture {
protected:
    HomeFixture() {
        KivoMac::setShared(&kivo_);
        QuickDisableDrawerState::shared().resetForTesting();
        newGroupIds().clear();
        addWebsitesTargetGroupId().reset();
    }
    ~HomeFixture() override {
        gate_.reset();
        if (engine_) {
            engine_->setGlobalSettings(nullptr);
        }
        engine_.reset();
        settings_.reset();
        QuickDisableDrawerState::shared().resetForTesting();
        KivoMac::setShared(nullptr);
    }

    RizovOdurivState& startHome(const std::vector<RizovOdurivInstance>& stored = {}) {
        settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults());
        RizovOdurivState& engine = start(stored);
        engine.setGlobalSettings(settings_.get());
        gate_ = std::make_unique<PasswordGateManager>(*settings_, &kivo_);
        return engine;
    }

    // A passcode lock that is on and not yet entered in this session.
    void lockWithPasscode() {
        settings_->setPasscode(QStringLiteral("2580"), *gate_);
        settings_->enableLockMethods({LockMethod::passcode}, *gate_);
        gate_->passwordEnteredInThisSession.set(false);
    }

    static RizovOdurivInstance groupWithSites(std::vector<QString> sites, QString name = {}) {
        RizovOdurivInstance group;
        group.groupName = std::move(name);
        for (const QString& site : sites) {
            group.customSites.push_back(MatchedSiteInfo::make(URLRuleType::contains, site, RuleAction::block));
        }
        return group;
    }

    QString log() const { return QString::fromUtf8(home_.readLog()); }
    std::vector<QString> eventNamesSent() const { return eventNames(selfHosted_.events()); }

    QuickDisableDrawerState& state() { return QuickDisableDrawerState::shared(); }

    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<PasswordGateManager> gate_;
};

}  // namespace plumloft::testing
