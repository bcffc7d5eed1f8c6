#include "PlumLoft/startup/silent_update_installer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/startup/testing/startup_fakes.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/input-state/fake_input_state.h"

namespace plumloft {
namespace {

class SilentUpdateInstallerTest : public ::testing::Test {
protected:
    SilentUpdateInstallerTest() { input_.setIdleSeconds(0); }

    void schedule() {
        installer_.schedule(QStringLiteral("1.2.0"), [this](bool background) { installs_.push_back(background); });
    }
    int logged(const char* line) const { return int(home_.readLog().count(line)); }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    FakeInputState input_;
    testing::FakeKivoStartupServices kivo_;
    testing::FakeRemoteConfig remote_;
    SilentUpdateInstaller installer_{input_, Defaults::standard()};
    std::vector<bool> installs_;
};

TEST_F(SilentUpdateInstallerTest, WaitsWhileTheComputerIsInUseAndLogsTheReasonOnce) {
    schedule();
    loop_.advance(60 * 5);
    EXPECT_TRUE(installs_.empty());
    EXPECT_EQ(logged("Update waits: the computer is in use"), 1);
    input_.setIdleSeconds(600);
    loop_.advance(60);
    EXPECT_EQ(installs_, std::vector<bool>{true}) << "installed in the background";
    EXPECT_FALSE(installer_.hasInstall());
    EXPECT_EQ(logged("Installing the update now"), 1);
    loop_.advance(600);
    EXPECT_EQ(installs_.size(), 1u) << "an action runs once";
}

TEST_F(SilentUpdateInstallerTest, ReasonsFollowTheKivoEngineAndTheRemoteFlag) {
    Defaults::standard().setInteger(QStringLiteral("silentUpdateIdleSeconds"), 60);
    input_.setIdleSeconds(61);
    kivo_.blocking = true;
    kivo_.focusEndsAt = loop_.now().timeIntervalSince1970() + 1000;
    kivo_.lock = KivoSettingsLock{QStringLiteral("K"), QStringLiteral("Kivo"), std::nullopt, QString()};
    schedule();
    EXPECT_EQ(installer_.waitReason(), QStringLiteral("a Kivo is blocking")) << "the idle wait is one minute here";
    kivo_.blocking = false;
    EXPECT_EQ(installer_.waitReason(), QStringLiteral("a focus session is running"));
    kivo_.focusEndsAt.reset();
    EXPECT_EQ(installer_.waitReason(), QStringLiteral("a Kivo has locked settings"));
    kivo_.lock.reset();
    remote_.flags[QStringLiteral("mac_silent_updates")] = false;
    loop_.advance(60);
    EXPECT_TRUE(installs_.empty());
    EXPECT_EQ(logged("Update waits: silent installs are off remotely"), 1);
    remote_.flags[QStringLiteral("mac_silent_updates")] = true;
    loop_.advance(60);
    EXPECT_EQ(installs_, std::vector<bool>{true});
    EXPECT_EQ(logged("Update waits: a Kivo is blocking"), 1);
}

TEST_F(SilentUpdateInstallerTest, ALockedScreenSkipsTheIdleWaitAndUnknownInputCountsAsUse) {
    input_.setScreenLocked(true);
    EXPECT_FALSE(installer_.waitReason()) << "recent input, but the screen is locked";
    input_.setScreenLocked(false);
    input_.setIdleSeconds(std::nullopt);
    EXPECT_EQ(installer_.waitReason(), QStringLiteral("the computer is in use"));
    Defaults::standard().setString(QStringLiteral("silentUpdateIdleSeconds"), QStringLiteral("soon"));
    input_.setIdleSeconds(599);
    EXPECT_EQ(installer_.waitReason(), QStringLiteral("the computer is in use")) << "an unreadable threshold is 600 s";
    input_.setIdleSeconds(600);
    EXPECT_FALSE(installer_.waitReason());
}

TEST_F(SilentUpdateInstallerTest, ANewOfferReplacesTheWaitingOne) {
    schedule();
    installer_.schedule(QStringLiteral("1.3.0"), [this](bool background) { installs_.push_back(!background); });
    EXPECT_EQ(installer_.pendingVersion(), QStringLiteral("1.3.0"));
    EXPECT_EQ(logged("Update waits: the computer is in use"), 2) << "a new offer logs its reason again";
    auto taken = installer_.takeInstall();
    taken(false);
    EXPECT_EQ(installs_, std::vector<bool>{true});
    EXPECT_FALSE(installer_.pendingVersion());
    input_.setIdleSeconds(10000);
    loop_.advance(120);
    EXPECT_EQ(installs_.size(), 1u);
}

}  // namespace
}  // namespace plumloft
