#include "PlumLoft/pause-ui/pause_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/blocking/pause_session.h"
#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/pause-ui/pause_gallery.h"
#include "PlumLoft/pause-ui/pause_texts.h"
#include "PlumLoft/pause-ui/tower_animation.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/golden.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

const RunningApplication kChat{QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), 300, std::nullopt, std::nullopt};
const QSizeF kScreen(720, 620);

class PauseViewTest : public testing::EngineFixture {
protected:
    PauseViewTest() { viewkit::qt::registerApplicationResources(); }

    std::shared_ptr<PauseSession> session(const PauseConfig& config) {
        return std::make_shared<PauseSession>(config,
                                              PauseSession::Environment{*engine_, workspace_, center_, [this] { ++closes_; }});
    }
    std::unique_ptr<HeadlessHost> show(std::shared_ptr<PauseSession> pause,
                                       viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        return std::make_unique<HeadlessHost>([this, pause] { return pauseScreen(pause, theme_, settings_); }, kScreen,
                                              plumloft::testing::appEnvironment(scheme));
    }
    static PauseConfig sample(const QString& fileName) {
        for (const PauseSample& s : pauseSamples()) {
            if (s.fileName == fileName) {
                return s.config;
            }
        }
        ADD_FAILURE() << "no sample " << fileName.toStdString();
        return {};
    }

    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
    std::shared_ptr<RizovOdurivGlobalSettings> settings_ = std::make_shared<RizovOdurivGlobalSettings>();
    int closes_ = 0;
};

TEST_F(PauseViewTest, TheCountdownCountsTheOpenAndUnlocksAfterThePause) {
    start();
    workspace_.launch(kChat);
    PauseConfig config = sample(QStringLiteral("pause_waiting"));
    config.pauseTimeSeconds = 2;
    const auto pause = session(config);
    auto host = show(pause);
    EXPECT_TRUE(host->findText(QStringLiteral("Is this worth it right now?")));
    EXPECT_EQ(host->findId(pauseids::opens).text(), QStringLiteral("Chat 3/5 left\n● ● ● ○ ○\nStreak: 3 days"));
    EXPECT_EQ(host->findId(pauseids::unlock).text(), QStringLiteral("Unlock in 2 seconds"));

    host->findId(pauseids::unlock).tap();
    EXPECT_EQ(host->findId(pauseids::unlock).text(), QStringLiteral("Unlocking in 2s"));
    EXPECT_EQ(host->findId(pauseids::opens).text(), QStringLiteral("Chat 2/5 left\n● ● ○ ○ ○\nStreak: 3 days"));
    // A second tap changes nothing.
    host->findId(pauseids::unlock).tap();
    host->advance(1);
    EXPECT_EQ(host->findId(pauseids::unlock).text(), QStringLiteral("Unlocking in 1s"));
    EXPECT_EQ(closes_, 0);
    host->advance(1);
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(events(QStringLiteral("appUnlocked")).size(), 1u);
    host->advance(0.1);
    EXPECT_TRUE(engine_->isUnlocked(kChat.bundleIdentifier));
}

TEST_F(PauseViewTest, TheTowerClimbsToTodaysOpensAndOnWithTheTap) {
    start();
    const auto pause = session(sample(QStringLiteral("pause_waiting")));
    auto host = show(pause);
    // Before it climbs, the empty ground; then up to frame 4 (2 of 5 opens), and to 6 with the tap counted.
    EXPECT_TRUE(host->dump().contains(QStringLiteral("tower/PlumLoftTransparentBG")) ||
                host->dump().contains(QStringLiteral("tower/1_")));
    host->advance(1);
    EXPECT_TRUE(host->dump().contains(QStringLiteral("tower/4_animation_frame_blue"))) << host->dump().toStdString();
    host->findId(pauseids::unlock).tap();
    host->advance(0.5);
    EXPECT_TRUE(host->dump().contains(QStringLiteral("tower/6_animation_frame_blue")));
}

TEST_F(PauseViewTest, CloseHidesTheApplicationAndStopsTheCountdown) {
    start();
    workspace_.launch(kChat);
    const auto pause = session(sample(QStringLiteral("pause_waiting")));
    auto host = show(pause);
    host->findId(pauseids::unlock).tap();
    ASSERT_TRUE(pause->isCountingDown());
    host->findId(pauseids::close).tap();
    EXPECT_FALSE(pause->isCountingDown());
    EXPECT_EQ(closes_, 1);
    EXPECT_EQ(workspace_.hiddenApplications().back(), kChat);
    host->advance(30);
    EXPECT_FALSE(engine_->isUnlocked(kChat.bundleIdentifier));
}

TEST_F(PauseViewTest, BlockedScreensOfferNoUnlock) {
    start();
    const struct {
        const char* sample;
        bool fullyBlocked;
        bool kivoTitle;
    } cases[] = {{"pause_fully_blocked", true, false}, {"pause_kivo", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        auto host = show(session(sample(QString::fromLatin1(c.sample))));
        EXPECT_FALSE(host->findId(pauseids::unlock));
        EXPECT_TRUE(host->findId(pauseids::close));
        EXPECT_EQ(host->findText(QStringLiteral("Fully blocked")).exists(), c.fullyBlocked);
        EXPECT_EQ(host->findText(QStringLiteral("Blocked by Kivo")).exists(), c.kivoTitle);
    }
}

TEST_F(PauseViewTest, AScreenPastTheGoalSaysTheLimitIsUsedAndStillUnlocks) {
    start();
    auto host = show(session(sample(QStringLiteral("pause_past_goal"))));
    EXPECT_TRUE(host->findId(pauseids::unlock));
    EXPECT_TRUE(host->findId(pauseids::limit).text().startsWith(QStringLiteral("Today's limit of ")))
        << "the screen offers an unlock past the limit without saying so";
}

TEST_F(PauseViewTest, HiddenStreaksLeaveTheStreakOut) {
    start();
    settings_->hideStreaks.set(true);
    auto host = show(session(sample(QStringLiteral("pause_waiting"))));
    EXPECT_EQ(host->findId(pauseids::opens).text(), QStringLiteral("Chat 3/5 left\n● ● ● ○ ○"));
}

// The main states as a person sees them.
TEST_F(PauseViewTest, MainStatesMatchTheirGoldens) {
    start();
    for (const PauseSample& s : pauseSamples()) {
        const QString name = s.fileName + QStringLiteral("_dark");
        SCOPED_TRACE(name.toStdString());
        const auto pause = session(s.config);
        auto host = show(pause, viewkit::ColorScheme::Dark);
        if (s.tapped) {
            host->findId(pauseids::unlock).tap();
        }
        // The tower has finished climbing; the countdown has not moved.
        host->advance(0.9);
        testing::expectMatchesGolden(host->snapshot(1.0),
                                     QStringLiteral("PlumLoft/pause-ui/testdata/") + name + QStringLiteral(".png"));
        testing::expectMatchesGolden(host->snapshot(2.0),
                                     QStringLiteral("PlumLoft/pause-ui/testdata/") + name + QStringLiteral("_2x.png"));
    }
}

}  // namespace
}  // namespace plumloft
