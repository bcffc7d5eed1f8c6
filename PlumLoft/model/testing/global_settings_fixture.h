#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft::testing {

class FakeGlobalSettingsServices final : public GlobalSettingsServices {
public:
    bool keepRunningDefault() override { return keepRunning; }
    bool registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers) override {
        registered.push_back({keyCode, modifiers});
        return registers;
    }

    bool keepRunning = true;
    // Whether the desktop accepts the next combination.
    bool registers = true;
    std::vector<std::pair<uint32_t, uint32_t>> registered;
};

// Fresh suites in a temporary home, virtual time and recorded analytics; `restart()` makes the settings object
// as the next start would.
class GlobalSettingsFixture : public ::testing::Test {
protected:
    void SetUp() override { Logger::setClients(&profile_, &selfHosted_); }
    void TearDown() override { Logger::setClients(nullptr, nullptr); }

    Defaults& suite() { return sharedDefaults(); }
    // As the next start would: the suite is read from its file again.
    std::unique_ptr<RizovOdurivGlobalSettings> restart() {
        Defaults::resetAllForTesting();
        return std::make_unique<RizovOdurivGlobalSettings>(sharedDefaults(), services_);
    }
    std::vector<QString> eventNames() const { return plumloft::eventNames(selfHosted_.events()); }
    QByteArray suiteFile() { return readFile(suite().filePath()); }

    TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(1'700'000'000)};
    FakeGlobalSettingsServices services_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
};

}  // namespace plumloft::testing
