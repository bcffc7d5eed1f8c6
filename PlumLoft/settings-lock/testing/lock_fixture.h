#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "PlumLoft/blocking/testing/fake_kivo_mac.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft::testing {

// Fresh suites in a temporary home, virtual time, recorded analytics, no Kivo, and the settings with the main
// window's gate on them.
class LockFixture : public ::testing::Test {
protected:
    LockFixture() {
        Logger::setClients(&profile_, &selfHosted_);
        KivoMac::setShared(&kivo_);
        settings_ = std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults());
        gate_ = std::make_unique<PasswordGateManager>(*settings_);
    }
    ~LockFixture() override {
        gate_.reset();
        settings_.reset();
        KivoMac::setShared(nullptr);
        Logger::setClients(nullptr, nullptr);
    }

    std::vector<QString> events() const { return eventNames(selfHosted_.events()); }
    QVariantMap lastProperties() const { return selfHosted_.events().back().properties.value_or(QVariantMap()); }
    QString log() const { return QString::fromUtf8(home_.readLog()); }
    // A stored passcode and the chosen methods switched on, then a new window session: nothing passed yet.
    void lock(std::vector<LockMethod> methods, const QString& passcode = QStringLiteral("2580")) {
        settings_->setPasscode(passcode, *gate_);
        settings_->enableLockMethods(methods, *gate_);
        gate_->passwordEnteredInThisSession.set(false);
        gate_->lockTimerCompletedInThisSession.set(false);
    }
    // Lets the passcode worker finish and its answers reach the main loop.
    void awaitPasscodeWork() {
        settings_->waitForPasscodeWorkForTesting();
        loop_.runUntilIdle();
    }
    static Kivo kivoWithLock(std::optional<QString> lockType, QString mode = QStringLiteral("inside")) {
        Kivo kivo;
        kivo.id = QStringLiteral("kivo-7");
        kivo.name = QStringLiteral("Desk");
        kivo.modeRaw = std::move(mode);
        kivo.lockSettings = true;
        kivo.lockTypeRaw = std::move(lockType);
        return kivo;
    }

    TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    FakeKivoMac kivo_;
    std::unique_ptr<RizovOdurivGlobalSettings> settings_;
    std::unique_ptr<PasswordGateManager> gate_;
};

}  // namespace plumloft::testing
