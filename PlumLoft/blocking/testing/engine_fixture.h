#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "PlumLoft/blocking/block_window_manager.h"
#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/blocking/testing/fake_block_window_manager.h"
#include "PlumLoft/blocking/testing/fake_kivo_mac.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft::testing {

// The blocking engine with fakes around it: a fresh home, virtual time from 2023-11-14 22:13:20 UTC in the UTC
// zone, a scriptable workspace and browser, a Kivo engine and a block-window registry the test controls, and
// analytics recorded. The engine's WebSocket server listens on a free port.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        Calendar::setCurrentTimeZoneForTesting("UTC");
        Logger::setClients(&profile_, &selfHosted_);
        BlockWindowManager::setShared(&windows_);
        shouldActivate_ = center_.addObserver(QStringLiteral("shouldActivateBlockScreen"), [this](const Notification& n) {
            activations_.push_back(n.userInfo.value(QStringLiteral("pauseConfig")).value<PauseConfig>());
        });
        appOpened_ = center_.addObserver(QStringLiteral("appOpened"),
                                         [this](const Notification& n) { appOpenedInfo_.push_back(n.userInfo); });
    }
    ~EngineFixture() override {
        engine_.reset();
        BlockWindowManager::setShared(nullptr);
        Logger::setClients(nullptr, nullptr);
        Calendar::setCurrentTimeZoneForTesting({});
    }

    // Stores the groups the way the engine finds them at start, then creates the engine.
    RizovOdurivState& start(const std::vector<RizovOdurivInstance>& stored = {}) {
        if (!stored.empty()) {
            GroupListDocument::save(sharedDefaults(), stored);
        }
        RizovOdurivState::Options options;
        options.center = &center_;
        options.webSocketPort = 0;
        options.kivo = &kivo_;
        engine_ = std::make_unique<RizovOdurivState>(workspace_, scripting_, options);
        return *engine_;
    }

    // A page connected to the engine's server, counted in its session list before this returns.
    std::unique_ptr<WebSocketTestClient> connectPage() {
        WebSocketServer& server = engine_->siteBlocker().server();
        const size_t before = server.sessionCount();
        auto connection = WebSocketTestClient::connect(*server.port());
        EXPECT_EQ(connection.status, 101);
        EXPECT_TRUE(::plumloft::testing::waitFor([&] { return server.sessionCount() != before; }));
        return std::move(connection.client);
    }

    std::vector<TrackedEvent> events(const QString& name) const {
        std::vector<TrackedEvent> found;
        for (const auto& event : profile_.events()) {
            if (event.name == name) {
                found.push_back(event);
            }
        }
        return found;
    }

    TemporaryHome home_;
    ManualRunLoop loop_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    NotificationCenter center_;
    FakeWorkspace workspace_;
    FakeBrowserScripting scripting_;
    FakeKivoMac kivo_;
    FakeBlockWindowManager windows_;
    ObserverToken shouldActivate_;
    ObserverToken appOpened_;
    std::vector<PauseConfig> activations_;
    std::vector<QVariantMap> appOpenedInfo_;
    std::unique_ptr<RizovOdurivState> engine_;
};

}  // namespace plumloft::testing
