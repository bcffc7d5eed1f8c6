#include "PlumLoft/startup/interim_pause_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/blocking/pause_session.h"
#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

const RunningApplication kChat{QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), 300, std::nullopt, std::nullopt};

class InterimPauseViewTest : public testing::EngineFixture {
protected:
    std::shared_ptr<PauseSession> session(bool blocked) {
        PauseConfig config;
        config.activePause = true;
        config.name = QStringLiteral("Chat");
        config.bundleId = kChat.bundleIdentifier;
        config.message = QStringLiteral("Is this important?");
        config.pauseTimeSeconds = 2;
        config.unlockTimeSeconds = 60;
        config.blocked = blocked;
        return std::make_shared<PauseSession>(config,
                                              PauseSession::Environment{*engine_, workspace_, center_, [this] { ++closes_; }});
    }

    int closes_ = 0;
};

TEST_F(InterimPauseViewTest, TheUnlockButtonCountsDownAndCloseHidesTheApplication) {
    start();
    workspace_.launch(kChat);
    const auto pause = session(false);
    HeadlessHost host([pause] { return viewkit::Make<InterimPauseView>(pause); }, QSizeF(1280, 800));
    EXPECT_TRUE(host.findText(QStringLiteral("Chat")));
    EXPECT_TRUE(host.findText(QStringLiteral("Is this important?")));
    EXPECT_EQ(host.findId(QStringLiteral("pause.unlock")).text(), QStringLiteral("Unlock in 2 seconds"));

    host.findId(QStringLiteral("pause.unlock")).tap();
    EXPECT_EQ(host.findId(QStringLiteral("pause.unlock")).text(), QStringLiteral("Unlocking in 2s"));
    host.advance(1);
    EXPECT_EQ(host.findId(QStringLiteral("pause.unlock")).text(), QStringLiteral("Unlocking in 1s"));
    host.advance(1);
    EXPECT_EQ(closes_, 1);

    const auto again = session(false);
    HeadlessHost second([again] { return viewkit::Make<InterimPauseView>(again); }, QSizeF(1280, 800));
    second.findId(QStringLiteral("pause.close")).tap();
    EXPECT_EQ(closes_, 2);
    EXPECT_EQ(workspace_.hiddenApplications().back(), kChat);
}

TEST_F(InterimPauseViewTest, ABlockedPauseOffersNoUnlock) {
    start();
    const auto pause = session(true);
    HeadlessHost host([pause] { return viewkit::Make<InterimPauseView>(pause); }, QSizeF(1280, 800));
    EXPECT_TRUE(host.findText(QStringLiteral("Fully blocked")));
    EXPECT_FALSE(host.findId(QStringLiteral("pause.unlock")));
    EXPECT_TRUE(host.findId(QStringLiteral("pause.close")));
}

}  // namespace
}  // namespace plumloft
