#include "PlumLoft/startup/kivo_screen_services.h"

#include <gtest/gtest.h>

#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fakes.h"
#include "PlumLoft/kivo-engine/testing/kivo_engine_fixture.h"
#include "PlumLoft/kivo-kit-ui/kivo_member_status_store.h"
#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_page.h"
#include "PlumLoft/kivo-setup-ui/kivo_computer_calibration.h"
#include "PlumLoft/kivo-setup-ui/kivo_mac_setup_engine.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/startup/kivo_list_screens.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/service-management/fake_service_management.h"
#include "shared-core/testing/test_support.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using testing::KivoEngineTest;

const QString kDesk = QStringLiteral("PL-000000000001");
const QString kHall = QStringLiteral("PL-000000000002");

// The presence engine over a scripted cloud, a cloud service without a database (its published state is set by
// the tests), member statuses read through a recorded fetch, and an account the test signs in and out.
class KivoScreenServicesTest : public KivoEngineTest {
protected:
    void SetUp() override {
        KivoEngineTest::SetUp();
        KivoCloudService::Environment cloud;
        cloud.defaults = &sharedDefaults();
        cloud.account = &account_;
        cloud.deviceName = QStringLiteral("studio");
        cloudService_ = std::make_unique<KivoCloudService>(std::move(cloud));
        KivoMemberStatusStore::Environment statuses;
        statuses.userId = [this] { return account_.userId(); };
        statuses.membersByKivo = [this] { return cloudService_->membersByKivo.get(); };
        statuses.macDeviceId = [] { return QStringLiteral("THIS-COMPUTER"); };
        statuses.fetch = [this](const QString& kivoId, const QString&, KivoMemberStatusStore::FetchCompletion done) {
            fetches_.emplace_back(kivoId, std::move(done));
        };
        statuses_ = std::make_unique<KivoMemberStatusStore>(std::move(statuses));
    }
    KivoScreenServices& services() {
        if (!services_) {
            KivoScreenServices::Environment env;
            env.engine = &engine();
            env.cloud = cloudService_.get();
            env.memberStatuses = statuses_.get();
            env.account = &account_;
            env.showKivoLockPrompt = [this](const Kivo& kivo) { prompts_.push_back(kivo.id); };
            env.inviteLinkHost = QStringLiteral("join.example");
            services_ = std::make_unique<KivoScreenServices>(std::move(env));
        }
        return *services_;
    }
    KivoSettingsEngine& settings() { return *services().settingsEngine(); }
    KivoMembersSource& members() { return *services().membersSource(); }

    void TearDown() override {
        services_.reset();
        statuses_.reset();
        cloudService_.reset();
        KivoEngineTest::TearDown();
    }

    testing::FakeAccount account_;
    std::unique_ptr<KivoCloudService> cloudService_;
    std::unique_ptr<KivoMemberStatusStore> statuses_;
    std::vector<std::pair<QString, KivoMemberStatusStore::FetchCompletion>> fetches_;
    std::vector<QString> prompts_;
    std::unique_ptr<KivoScreenServices> services_;
};

TEST_F(KivoScreenServicesTest, EditsGoThroughTheEnginesGuardUntilThePasscodeIsEntered) {
    Kivo locked = kivo(kDesk);
    locked.lockSettings = true;
    locked.lockTypeRaw = QStringLiteral("passcode");
    locked.lockPasscode = QStringLiteral("2468");
    pair(locked);
    const Kivo stored = *settings().kivo(kDesk);
    ASSERT_TRUE(settings().isSettingsLocked(stored));

    Kivo loosened = stored;
    loosened.sites.clear();
    EXPECT_EQ(settings().storeKivo(loosened), KivoSettingsEngine::StoreResult::refusedByLock);
    EXPECT_EQ(engine().kivo(kDesk), stored) << "nothing of a refused edit is kept";
    Kivo tightened = stored;
    tightened.sites.push_back(QStringLiteral("news.example"));
    EXPECT_EQ(settings().storeKivo(tightened), KivoSettingsEngine::StoreResult::stored);

    settings().showKivoLockPrompt(stored);
    EXPECT_EQ(prompts_, std::vector<QString>{kDesk});

    settings().unlockWithPasscode(kDesk);
    EXPECT_TRUE(settings().isSessionUnlocked(kDesk));
    EXPECT_EQ(settings().storeKivo(loosened), KivoSettingsEngine::StoreResult::stored);
    EXPECT_TRUE(engine().kivo(kDesk)->sites.empty());
    settings().setSessionUnlocked(kDesk, false);
    EXPECT_FALSE(engine().sessionUnlockedKivoIds->contains(kDesk)) << "leaving the page revokes the unlock";

    EXPECT_EQ(settings().storeKivo(kivo(QStringLiteral("PL-UNKNOWN"))), KivoSettingsEngine::StoreResult::unknownKivo);
}

TEST_F(KivoScreenServicesTest, SidebarRowsFollowThePairedKivosInTheEnginesOrder) {
    radioOn();
    pair(kivo(kDesk));
    Kivo hall = kivo(kHall);
    hall.name.clear();
    pair(hall);
    engine().disableKivo(kHall);
    hearFor(kDesk, -60, 4);

    EXPECT_EQ(services().pairedKivoIds(), (std::vector<QString>{kDesk, kHall}));
    const std::vector<KivoSidebarEntry> expected{{kDesk, QStringLiteral("Desk"), QStringLiteral("Blocking"), true},
                                                 {kHall, kHall, QStringLiteral("Disabled"), false}};
    EXPECT_EQ(services().sidebarEntries(loop_.now()), expected) << "a Kivo without a name shows its id";

    engine().removeKivo(kDesk);
    EXPECT_EQ(services().pairedKivoIds(), std::vector<QString>{kHall});
}

TEST_F(KivoScreenServicesTest, TheScreensHearOfEveryChangeOfTheEngineAndTheCloud) {
    pair(kivo(kDesk));
    int settingsChanges = 0;
    int membersChanges = 0;
    const Subscription a = settings().objectWillChange().connect([&] { ++settingsChanges; });
    const Subscription b = members().objectWillChange().connect([&] { ++membersChanges; });

    Kivo renamed = *engine().kivo(kDesk);
    renamed.name = QStringLiteral("Study");
    engine().updateKivo(renamed);
    EXPECT_GT(settingsChanges, 0);
    EXPECT_GT(membersChanges, 0);

    settingsChanges = membersChanges = 0;
    cloudService_->pendingSyncIds.set({kDesk});
    EXPECT_GT(settingsChanges, 0) << "the settings page shows the members' rows";
    EXPECT_GT(membersChanges, 0);
    EXPECT_TRUE(members().isPendingSync(kDesk));

    membersChanges = 0;
    statuses_->snapshots.set({{kDesk, {}}});
    EXPECT_GT(membersChanges, 0) << "member presence";
}

TEST_F(KivoScreenServicesTest, MembersComeFromTheCloudAndPresenceOfThisComputerIsLive) {
    radioOn();
    pair(kivo(kDesk));
    KivoMemberDisplay me{QStringLiteral("D1"),
                         QStringLiteral("U1"),
                         QStringLiteral("Ada Lovelace"),
                         QStringLiteral("studio"),
                         QStringLiteral("mac"),
                         true,
                         true};
    cloudService_->membersByKivo.set({{kDesk, {me}}});
    EXPECT_EQ(members().members(kDesk), std::vector<KivoMemberDisplay>{me});
    EXPECT_EQ(settings().members(kDesk), std::vector<KivoMemberDisplay>{me});
    EXPECT_TRUE(members().members(kHall).empty());

    const Kivo desk = *engine().kivo(kDesk);
    EXPECT_EQ(members().deviceStatus(QStringLiteral("THIS-COMPUTER"), desk), DeviceStatusValue::outside);
    hearFor(kDesk, -60, 4);
    EXPECT_EQ(members().deviceStatus(QStringLiteral("THIS-COMPUTER"), desk), DeviceStatusValue::inside);
    EXPECT_EQ(members().deviceStatus(QStringLiteral("OTHER"), desk), std::nullopt) << "no snapshot read yet";

    cloudService_->busyKivoIds.set({kDesk});
    EXPECT_TRUE(members().isBusy(kDesk));
    EXPECT_FALSE(members().isBusy(kHall));
    EXPECT_EQ(members().inviteLinkHost(), QStringLiteral("join.example"));
}

TEST_F(KivoScreenServicesTest, TheSignedInUserIsNoneOnlyWhileSignedOut) {
    EXPECT_EQ(members().signedInUserId(), QStringLiteral("U1"));
    account_.signOut();
    EXPECT_EQ(members().signedInUserId(), std::nullopt);
    testing::FakeAccount unknownUser{QString()};
    KivoScreenServices::Environment env;
    env.engine = &engine();
    env.cloud = cloudService_.get();
    env.memberStatuses = statuses_.get();
    env.account = &unknownUser;
    EXPECT_EQ(KivoScreenServices(std::move(env)).membersSource()->signedInUserId(), QString())
        << "signed in, the user document still being found";
}

TEST_F(KivoScreenServicesTest, ARefreshPullsTheSettingsFirstWhenAskedThenReadsPresence) {
    Kivo synced = kivo(kDesk);
    synced.cloudDocId = kDesk;
    pair(synced);
    int done = 0;

    members().refresh(synced, true, [&] { ++done; });
    ASSERT_EQ(cloud_.refreshes.size(), 1u) << "the settings pull";
    EXPECT_TRUE(fetches_.empty()) << "presence waits for the pull";
    cloud_.refreshes.front().second({});
    ASSERT_EQ(fetches_.size(), 1u);
    EXPECT_EQ(done, 0);
    fetches_.front().second(KivoMemberStatusStore::Snapshot{});
    EXPECT_EQ(done, 1);

    members().refresh(synced, false, [&] { ++done; });
    EXPECT_EQ(cloud_.refreshes.size(), 1u) << "no pull";
    ASSERT_EQ(fetches_.size(), 2u);
    fetches_.back().second(KivoMemberStatusStore::Snapshot{});
    EXPECT_EQ(done, 2);
}

TEST_F(KivoScreenServicesTest, InstallFillsTheMainWindowsKivoSlotsButTheList) {
    pair(kivo(kDesk));
    FakeAppService loginItem;
    ShellEnvironment shell(loginItem, nullptr);
    services().install(shell);
    ASSERT_TRUE(shell.pairedKivoIds && shell.kivoSidebarEntries && shell.kivoSettingsPage);
    EXPECT_EQ(shell.pairedKivoIds(), std::vector<QString>{kDesk});
    EXPECT_EQ(shell.kivoSidebarEntries(loop_.now()).size(), 1u);
    EXPECT_EQ(shell.kivoChanges, std::static_pointer_cast<ObservableObject>(services().settingsEngine()));
    EXPECT_FALSE(shell.kivoPage) << "the Kivo list is installed on its own";

    // The main window follows Kivos paired and removed while it lives.
    ASSERT_TRUE(shell.observePairedKivoIds);
    std::vector<std::vector<QString>> heard;
    const Subscription ids = shell.observePairedKivoIds([&heard](const std::vector<QString>& list) { heard.push_back(list); });
    pair(kivo(kHall));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), (std::vector<QString>{kDesk, kHall}));
    engine().removeKivo(kDesk);
    EXPECT_EQ(heard.back(), std::vector<QString>{kHall});
}

// A new calibration of this computer changes every Kivo's distances: the set-up screens (the pairing sheet's as
// much as the range sheet's) refuse it while the application's settings lock holds.
TEST_F(KivoScreenServicesTest, ThisComputerIsCalibratedOnlyPastTheSettingsLock) {
    RizovOdurivGlobalSettings appSettings;
    PasswordGateManager gate(appSettings, nullptr);
    const auto setup = makeKivoSetupEngine(engine(), gate);
    EXPECT_TRUE(setup->isCalibrationAllowed());
    ASSERT_TRUE(appSettings.setPasscode(QStringLiteral("2580"), gate));
    appSettings.enableLockMethods({LockMethod::passcode}, gate);
    gate.passwordEnteredInThisSession.set(false);
    ASSERT_TRUE(gate.isLocked());

    EXPECT_FALSE(setup->isCalibrationAllowed());
    KivoComputerCalibration calibration(*setup, kDesk);
    calibration.start();
    EXPECT_FALSE(calibration.isRunning()) << "refused while locked";

    ASSERT_TRUE(gate.checkPasscode(QStringLiteral("2580")));
    gate.passcodeAccepted();
    EXPECT_TRUE(setup->isCalibrationAllowed());
    calibration.start();
    EXPECT_TRUE(calibration.isRunning());
    calibration.cancel();
}

// The settings page over the running presence engine: what the user does there reaches the stored list, and a
// locked Kivo takes no loosening edit until its passcode is entered.
class KivoSettingsPageOverTheEngineTest : public KivoScreenServicesTest {
protected:
    static constexpr char kNightRow[] = "Full block, Every day  \u2022  10 PM \u2013 8 AM";

    void SetUp() override {
        KivoScreenServicesTest::SetUp();
        RunLoop::setMain(&loop_);
        Clock::setCurrentForTesting(&loop_.clock());
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
    }
    void TearDown() override {
        page_.reset();
        Clock::setCurrentForTesting(nullptr);
        RunLoop::setMain(nullptr);
        KivoScreenServicesTest::TearDown();
    }
    Kivo nightKivo() {
        Kivo made = kivo(kDesk);
        made.blockIntervalsRaw = std::vector{::plumloft::testing::testWindow(1320, 480, DayFlags::everyDay, "night")};
        return made;
    }
    viewkit::testing::HeadlessHost& open() {
        page_ = std::make_unique<viewkit::testing::HeadlessHost>(
            [this] {
                KivoSettingsPageServices page;
                page.engine = services().settingsEngine();
                page.members = services().membersSource();
                page.pickApp = [this](std::function<void(std::optional<BlockedAppInfo>)> done) { done(picked_); };
                return viewkit::Make<KivoSettingsPage>(kDesk, std::function<void()>([] {}), page);
            },
            QSizeF(760, 900), ::plumloft::testing::appEnvironment());
        return *page_;
    }
    // Ends this run of the engine (and the screens over it) and starts a new one over the same stored list.
    void restart() {
        page_.reset();
        services_.reset();
        engine_.reset();
    }

    std::unique_ptr<viewkit::testing::HeadlessHost> page_;
    std::optional<BlockedAppInfo> picked_;
};

TEST_F(KivoSettingsPageOverTheEngineTest, AScheduleEditOnThePageOutlivesARestart) {
    pair(nightKivo());
    auto& page = open();
    page.findLabel(QString::fromUtf8(kNightRow)).tap();
    ASSERT_TRUE(page.findText("When do you want apps to be fully blocked?"));
    page.findLabel("Saturday").tap();
    page.findText("Done").tap();
    ASSERT_EQ(engine().kivo(kDesk)->blockIntervals().at(0).days.rawValue(), 63);

    restart();
    const auto reloaded = engine().kivo(kDesk);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->blockIntervals().at(0).days.rawValue(), 63) << "Saturday stays cleared";
}

TEST_F(KivoSettingsPageOverTheEngineTest, APasscodeLockedKivoTakesNoLooseningEditUntilThePasscodeIsEntered) {
    Kivo locked = nightKivo();
    locked.lockSettings = true;
    locked.lockTypeRaw = QStringLiteral("passcode");
    locked.lockPasscode = QStringLiteral("2468");
    pair(locked);
    auto& page = open();
    page.findLabel(QString::fromUtf8(kNightRow)).tap();
    EXPECT_FALSE(page.findText("When do you want apps to be fully blocked?")) << "the schedule does not react";
    Kivo loosened = *engine().kivo(kDesk);
    loosened.blockIntervalsRaw->front().days = DayFlags(63);
    EXPECT_EQ(services().settingsEngine()->storeKivo(loosened), KivoSettingsEngine::StoreResult::refusedByLock);
    EXPECT_EQ(engine().kivo(kDesk)->blockIntervals().at(0).days.rawValue(), 127);

    page.find(viewkit::testing::Query::id(QStringLiteral("kivoLockNote"))).tap();
    page.find(viewkit::testing::Query::id(QStringLiteral("passcodeField"))).typeText(QStringLiteral("2468"));
    loop_.runUntilIdle();
    page.update();
    ASSERT_FALSE(engine().isSettingsLocked(*engine().kivo(kDesk))) << "unlocked for this visit";
    page.findLabel(QString::fromUtf8(kNightRow)).tap();
    ASSERT_TRUE(page.findText("When do you want apps to be fully blocked?"));
    page.findLabel("Saturday").tap();
    page.findText("Done").tap();
    EXPECT_EQ(engine().kivo(kDesk)->blockIntervals().at(0).days.rawValue(), 63);
}

TEST_F(KivoSettingsPageOverTheEngineTest, ALockedKivosAppsSheetStoresOnlyWhatBlocksMore) {
    Kivo locked = nightKivo();
    locked.apps = {BlockedAppInfo::make(QString(), QStringLiteral("Chat"), QStringLiteral("org.example.Chat"))};
    locked.lockSettings = true;
    locked.lockTypeRaw = QStringLiteral("passcode");
    locked.lockPasscode = QStringLiteral("2468");
    pair(locked);
    auto& page = open();
    page.find(viewkit::testing::Query::id(QStringLiteral("kivoLockNote"))).tap();
    page.find(viewkit::testing::Query::id(QStringLiteral("passcodeField"))).typeText(QStringLiteral("2468"));
    loop_.runUntilIdle();
    page.update();
    page.findText("Apps").tap();
    ASSERT_TRUE(page.findText("Block apps"));
    // The lock comes back (here: the unlock is revoked) while the sheet is open.
    engine().setSessionUnlocked(kDesk, false);
    page.update();

    picked_ = BlockedAppInfo::make(QString(), QStringLiteral("Games"), QStringLiteral("org.example.Games"));
    page.findText("Add app\u2026").tap();
    EXPECT_EQ(engine().kivo(kDesk)->apps.size(), 2u) << "blocking one more app is stored";
    page.findLabel("Remove Chat").tap();
    EXPECT_EQ(engine().kivo(kDesk)->apps.size(), 2u) << "unblocking one is not";
    EXPECT_EQ(prompts_, std::vector<QString>{kDesk});
}

}  // namespace
}  // namespace plumloft
