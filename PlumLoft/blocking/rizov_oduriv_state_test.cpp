#include "PlumLoft/blocking/rizov_oduriv_state.h"

#include <thread>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using testing::app;
using testing::contains;
using testing::FakeKivoMac;
using testing::group;
using testing::withAllDayWindow;

const RunningApplication kChatApp{QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), 10, std::nullopt, std::nullopt};
const RunningApplication kMail{QStringLiteral("org.example.Mail"), QStringLiteral("Mail"), 11, std::nullopt, std::nullopt};
const RunningApplication kSelf{QStringLiteral("plumloft"), QStringLiteral("PlumLoft"), 12, std::nullopt, std::nullopt};

RizovOdurivInstance appGroup(const QString& name, std::vector<QString> bundleIds, int seed) {
    RizovOdurivInstance made = group(name, {}, seed);
    for (const QString& bundleId : bundleIds) {
        made.apps.push_back(app(bundleId));
    }
    return made;
}

class ApplicationRoadTest : public testing::EngineFixture {};

TEST_F(ApplicationRoadTest, ALimitedApplicationAsksForTheBlockScreen) {
    RizovOdurivInstance chat = appGroup(QStringLiteral("Chat"), {kChatApp.bundleIdentifier}, 1);
    chat.pauseTimeIndex = 3;
    chat.unlockTimeIndex = 1;
    chat.pauseMessageIndex = 4;
    chat.passwordIncreasePerOpen = true;
    chat.customPasswordCount = 5;
    start({chat});
    workspace_.userActivates(kChatApp);

    ASSERT_EQ(appOpenedInfo_.size(), 1u);
    EXPECT_EQ(appOpenedInfo_[0].value(QStringLiteral("appName")), QStringLiteral("Chat"));
    EXPECT_EQ(appOpenedInfo_[0].value(QStringLiteral("bundleId")), kChatApp.bundleIdentifier);
    ASSERT_EQ(activations_.size(), 1u);
    const PauseConfig& config = activations_[0];
    EXPECT_TRUE(config.activePause);
    EXPECT_EQ(config.name, QStringLiteral("Chat"));
    EXPECT_EQ(config.bundleId, kChatApp.bundleIdentifier);
    EXPECT_EQ(config.pauseTimeSeconds, 20);
    EXPECT_EQ(config.unlockTimeSeconds, 120);
    EXPECT_EQ(config.message, QStringLiteral("Is this a good time?"));
    EXPECT_EQ(config.groupId, uuidString(chat.id));
    EXPECT_EQ(config.dailyOpenGoal, 5);
    EXPECT_EQ(config.customPasswordCount, 0) << "the application road never copies it";
    EXPECT_TRUE(config.passwordIncreasePerOpen);
    EXPECT_FALSE(config.patternURL);
    EXPECT_EQ(engine_->pauseConfig.get(), config);

    workspace_.userActivates(kMail);
    EXPECT_EQ(activations_.size(), 1u);
    EXPECT_FALSE(engine_->pauseConfig.get()) << "an application no group lists clears the configuration";
}

TEST_F(ApplicationRoadTest, TheProgramItselfIsAnnouncedButNeverPaused) {
    start({appGroup(QStringLiteral("Chat"), {kChatApp.bundleIdentifier, kSelf.bundleIdentifier}, 1)});
    workspace_.userActivates(kChatApp);
    workspace_.userActivates(kSelf);
    EXPECT_EQ(appOpenedInfo_.size(), 2u);
    EXPECT_EQ(activations_.size(), 1u);
    EXPECT_EQ(engine_->pauseConfig->value().bundleId, kChatApp.bundleIdentifier) << "left as it was";
}

TEST_F(ApplicationRoadTest, TheFirstGroupDecidesUnlessANearbyKivoSparesIt) {
    RizovOdurivInstance first = appGroup(QStringLiteral("First"), {kChatApp.bundleIdentifier}, 1);
    RizovOdurivInstance second =
        withAllDayWindow(appGroup(QStringLiteral("Second"), {kChatApp.bundleIdentifier}, 2), ScheduleKind::strict);
    start({first, second});
    EXPECT_EQ(engine_->pauseConfigForBundleId(kChatApp.bundleIdentifier, kChatApp.localizedName)->groupId, uuidString(first.id));
    kivo_.setNearbyApp(kChatApp.bundleIdentifier);
    const auto spared = engine_->pauseConfigForBundleId(kChatApp.bundleIdentifier, kChatApp.localizedName);
    ASSERT_TRUE(spared);
    EXPECT_EQ(spared->groupId, uuidString(second.id));
    EXPECT_TRUE(spared->blocked);
    EXPECT_TRUE(spared->isFullBlock);

    // An engaged Kivo comes before every group.
    kivo_.blockApp(kChatApp.bundleIdentifier, FakeKivoMac::verdict(QStringLiteral("kivo-1")));
    EXPECT_EQ(engine_->pauseConfigForBundleId(kChatApp.bundleIdentifier, kChatApp.localizedName)->groupId,
              QStringLiteral("kivo-1"));
}

TEST_F(ApplicationRoadTest, AnUnlockedApplicationIsOnlyHeldByAStrictWindow) {
    RizovOdurivInstance legacyStrict = appGroup(QStringLiteral("Legacy"), {kChatApp.bundleIdentifier}, 1);
    legacyStrict.strictBlockedEnabled = true;
    start({legacyStrict});
    engine_->setUnlock(kChatApp.bundleIdentifier, 60);
    loop_.advance(1);  // an unlock opens just after the moment it was set
    EXPECT_FALSE(engine_->pauseConfigForBundleId(kChatApp.bundleIdentifier, kChatApp.localizedName))
        << "the legacy strict flag does not hold an unlocked application";

    engine_->rizovOdurivInstances.set(
        {withAllDayWindow(appGroup(QStringLiteral("Strict"), {kChatApp.bundleIdentifier}, 2), ScheduleKind::strict)});
    EXPECT_TRUE(engine_->pauseConfigForBundleId(kChatApp.bundleIdentifier, kChatApp.localizedName));
    loop_.advance(60);
    EXPECT_TRUE(engine_->isAppUnlockedOrUngrouped(QStringLiteral("org.example.Unlisted")));
    EXPECT_FALSE(engine_->isAppUnlockedOrUngrouped(kChatApp.bundleIdentifier)) << "the unlock has ended";
}

TEST_F(ApplicationRoadTest, QuickDisableLeavesOnlyKivosUnlessItCoversThem) {
    start({appGroup(QStringLiteral("Apps"), {kChatApp.bundleIdentifier, kMail.bundleIdentifier}, 1)});
    RizovOdurivGlobalSettings settings(sharedDefaults());
    engine_->setGlobalSettings(&settings);
    workspace_.userActivates(kChatApp);
    ASSERT_EQ(activations_.size(), 1u);
    const auto before = engine_->pauseConfig.get();

    settings.startBlockingDisable();
    kivo_.blockApp(kMail.bundleIdentifier, FakeKivoMac::verdict(QStringLiteral("kivo-1")));
    workspace_.userActivates(kMail);
    ASSERT_EQ(activations_.size(), 2u);
    EXPECT_EQ(activations_[1].groupId, QStringLiteral("kivo-1"));
    workspace_.userActivates(kChatApp);
    EXPECT_EQ(activations_.size(), 2u) << "no group pauses during quick disable";
    EXPECT_EQ(engine_->pauseConfig->value().groupId, QStringLiteral("kivo-1")) << "kept as it was";

    sharedDefaults().setBool(QStringLiteral("quickDisableKivosEnabled"), true);
    workspace_.userActivates(kMail);
    EXPECT_EQ(activations_.size(), 2u);
    EXPECT_TRUE(engine_->isBlockingSuspended());

    // The suspension ends by itself.
    loop_.advance(settings.disableBlockingTime() + 1);
    EXPECT_FALSE(engine_->isBlockingSuspended());
    workspace_.userActivates(kChatApp);
    EXPECT_EQ(activations_.size(), 3u);
    EXPECT_NE(before, std::nullopt);
    engine_->setGlobalSettings(nullptr);
}

TEST_F(ApplicationRoadTest, AnOpenBlockWindowIsRaisedInsteadOfASecondOne) {
    start({appGroup(QStringLiteral("Chat"), {kChatApp.bundleIdentifier}, 1)});
    windows_.open = {kChatApp.bundleIdentifier};
    workspace_.userActivates(kChatApp);
    loop_.runUntilIdle();
    EXPECT_TRUE(activations_.empty());
    EXPECT_EQ(windows_.raised, std::vector<QString>{kChatApp.bundleIdentifier});
    ASSERT_EQ(workspace_.hiddenApplications().size(), 1u);
    EXPECT_EQ(workspace_.hiddenApplications()[0], kChatApp);
}

TEST_F(ApplicationRoadTest, AWebApplicationGetsItsSitesConfigurationUnderItsOwnName) {
    start({group(QStringLiteral("Mail sites"), {contains(QStringLiteral("mail.example"))}, 1)});
    RunningApplication webApp{QStringLiteral("com.google.Chrome.app.abcdefghijklmnopabcdefghijklmnop"), QStringLiteral("Mail"),
                              20, std::nullopt, QStringLiteral("https://mail.example/inbox")};
    workspace_.userActivates(webApp);
    ASSERT_EQ(activations_.size(), 1u);
    EXPECT_EQ(activations_[0].name, QStringLiteral("Mail"));
    EXPECT_EQ(activations_[0].bundleId, webApp.bundleIdentifier);
    EXPECT_EQ(activations_[0].patternURL, QStringLiteral("mail.example"));

    // Unlocked, and no strict window or Kivo blocks the site: it may stay.
    engine_->setUnlock(webApp.bundleIdentifier, 300);
    loop_.advance(1);
    EXPECT_FALSE(engine_->pauseConfigForApp(webApp, webApp.bundleIdentifier, webApp.localizedName));
}

// 999, like a custom goal of 0 or less, means "no daily limit": however many opens, nothing blocks after them.
TEST_F(ApplicationRoadTest, NoDailyLimitNeverBlocksAfterOpens) {
    RizovOdurivInstance chat = appGroup(QStringLiteral("Chat"), {kChatApp.bundleIdentifier}, 1);
    chat.blockAfterMaxOpens = true;
    start({chat});
    RizovOdurivGlobalSettings settings(sharedDefaults());
    engine_->setGlobalSettings(&settings);
    const QString today = Calendar::current().dayKey(loop_.now());
    const std::pair<qint64, qint64> goals[] = {{0, 5}, {11, 0}, {11, -4}};  // (index, custom goal)
    for (const auto& [index, custom] : goals) {
        RizovOdurivInstance edited = engine_->groups()[0];
        edited.dailyOpenGoalIndex = index;
        edited.customDailyOpenGoal = custom;
        engine_->replaceGroup(0, edited);
        for (const qint64 opens : {qint64{0}, qint64{999}, qint64{5000}}) {
            engine_->dailyOpensByAppBundleId.set({{today, {{kChatApp.bundleIdentifier, opens}}}});
            const auto config = engine_->pauseConfigForBundleId(kChatApp.bundleIdentifier, kChatApp.localizedName);
            ASSERT_TRUE(config);
            EXPECT_EQ(config->dailyOpenGoal, 999) << index << " " << custom;
            EXPECT_FALSE(config->blocked) << index << " " << custom << " " << opens;
        }
    }
    engine_->setGlobalSettings(nullptr);
}

TEST_F(ApplicationRoadTest, KivoChangesCloseStaleWindowsAndBringBackTheLastFocusedOne) {
    RizovOdurivInstance stillDue = appGroup(QStringLiteral("Due"), {kMail.bundleIdentifier}, 1);
    start({stillDue});
    const RunningApplication notes{QStringLiteral("org.example.Notes"), QStringLiteral("Notes"), 13, std::nullopt, std::nullopt};
    workspace_.launch(kChatApp);
    workspace_.launch(kMail);
    workspace_.launch(notes);
    windows_.open = {kChatApp.bundleIdentifier, kMail.bundleIdentifier, notes.bundleIdentifier};
    windows_.keyOrMain = {kChatApp.bundleIdentifier, notes.bundleIdentifier};
    auto client = connectPage();

    center_.post(QStringLiteral("kivoVerdictsChanged"));
    loop_.runUntilIdle();
    EXPECT_EQ(windows_.closed, (std::vector<QString>{kChatApp.bundleIdentifier, notes.bundleIdentifier}));
    EXPECT_EQ(windows_.open, std::vector<QString>{kMail.bundleIdentifier});
    EXPECT_TRUE(workspace_.activatedApplications().empty()) << "0.2 s later";
    loop_.advance(0.2);
    ASSERT_EQ(workspace_.activatedApplications().size(), 1u);
    EXPECT_EQ(workspace_.activatedApplications()[0], notes);
    EXPECT_EQ(client->receive(), std::string(R"({"shouldRefreshConfig":true})"));
}

}  // namespace
}  // namespace plumloft
