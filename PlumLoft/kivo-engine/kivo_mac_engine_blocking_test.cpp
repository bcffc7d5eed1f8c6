#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/blocking/testing/fake_block_window_manager.h"
#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

const RunningApplication kGame{QStringLiteral("org.game"), QStringLiteral("Game"), 10, std::nullopt, std::nullopt};
const RunningApplication kEditor{QStringLiteral("org.editor"), QStringLiteral("Editor"), 11, std::nullopt, std::nullopt};

// The presence engine behind the blocking engine's application road, with no group of the user's.
class KivoApplicationRoadTest : public testing::KivoEngineTest {
protected:
    void SetUp() override {
        KivoEngineTest::SetUp();
        BlockWindowManager::setShared(&windows_);
        activations_ = notifications_.addObserver(QStringLiteral("shouldActivateBlockScreen"), [this](const Notification& n) {
            shown_.push_back(n.userInfo.value(QStringLiteral("pauseConfig")).value<PauseConfig>());
        });
        RizovOdurivState::Options options;
        options.center = &notifications_;
        options.webSocketPort = 0;
        options.kivo = &engine();
        blocking_ = std::make_unique<RizovOdurivState>(workspace_, scripting_, options);
        radioOn();
    }
    void TearDown() override {
        blocking_.reset();
        BlockWindowManager::setShared(nullptr);
        KivoEngineTest::TearDown();
    }

    FakeWorkspace workspace_;
    FakeBrowserScripting scripting_;
    testing::FakeBlockWindowManager windows_;
    std::unique_ptr<RizovOdurivState> blocking_;
    ObserverToken activations_;
    std::vector<PauseConfig> shown_;
};

TEST_F(KivoApplicationRoadTest, AKivoComingIntoRangePausesTheFrontListedApplication) {
    const Kivo desk = kivo();
    pair(desk);
    workspace_.userActivates(kGame);
    EXPECT_TRUE(shown_.empty()) << "out of range nothing pauses";

    hearFor(desk.id, -60, 4);
    ASSERT_EQ(shown_.size(), 1u) << "the verdict change re-checks the front application";
    EXPECT_EQ(shown_[0].groupId, desk.id);
    EXPECT_EQ(shown_[0].message, QStringLiteral("Desk"));
    EXPECT_EQ(shown_[0].bundleId, kGame.bundleIdentifier);

    workspace_.userActivates(kEditor);
    EXPECT_EQ(shown_.size(), 1u) << "an application the Kivo does not list";
}

}  // namespace
}  // namespace plumloft
