#include "PlumLoft/kivo-settings-ui/kivo_settings_page.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-members-ui/testing/fake_kivo_members_source.h"
#include "PlumLoft/kivo-settings-ui/kivo_list_gallery.h"
#include "PlumLoft/kivo-settings-ui/kivo_screens_gallery.h"
#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_settings_engine.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using testing::testWindow;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

// Whether the page is on screen; hiding it makes it disappear as leaving it in the window does.
struct PageVisibility : ObservableObject {
    Published<bool> shown{this, true};
};

class VisiblePage : public viewkit::Component {
public:
    VisiblePage(std::shared_ptr<PageVisibility> visibility, std::function<viewkit::View()> page)
        : visibility_(this, std::move(visibility)), page_(std::move(page)) {}
    viewkit::View body() override { return *visibility_->shown ? page_() : viewkit::EmptyView(); }

private:
    viewkit::ObservedObject<PageVisibility> visibility_;
    std::function<viewkit::View()> page_;
};

class KivoSettingsPageTest : public testing::KivoScreenTest {
protected:
    void SetUp() override {
        KivoScreenTest::SetUp();
        setNow(at(3, 4, 15));  // a Wednesday afternoon
        Kivo kivo = makeKivo();
        kivo.blockIntervalsRaw = std::vector{testWindow(1320, 480, DayFlags::everyDay, "night")};
        kivo.breakIntervalsRaw = std::vector{testWindow(720, 780, DayFlags(62), "lunch")};
        engine_->put(kivo);
    }
    void TearDown() override {
        page_.reset();
        KivoScreenTest::TearDown();
    }

    // Pictured in the dark scheme the application always shows.
    HeadlessHost& open(const QString& id = QStringLiteral("K1"), viewkit::ColorScheme scheme = viewkit::ColorScheme::Dark) {
        KivoSettingsPageServices services;
        services.engine = engine_;
        services.members = members_;
        services.kivoList = kivoList_;
        services.rangeSheet = [](const QString& kivoId, std::function<void()> onClose) {
            return viewkit::VStack(
                {viewkit::Text(QStringLiteral("Range of ") + kivoId), viewkit::Button(QStringLiteral("Close range"), onClose)});
        };
        services.pickApp = [this](std::function<void(std::optional<BlockedAppInfo>)> done) {
            if (holdPicker_) {
                pendingPick_ = std::move(done);
            } else {
                done(picked_);
            }
        };
        services.installedBrowsers = [] {
            return std::vector{BlockedAppInfo::make(QString(), QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"))};
        };
        page_ = std::make_unique<HeadlessHost>(
            [this, id, services, scheme] {
                return viewkit::Make<VisiblePage>(visibility_, std::function<viewkit::View()>([this, id, services] {
                                                      return viewkit::Make<KivoSettingsPage>(
                                                          id, std::function<void()>([this] { ++backs_; }), services);
                                                  }))
                    .colorScheme(scheme);
            },
            QSizeF(760, 900), plumloft::testing::appEnvironment(scheme));
        return *page_;
    }
    Kivo stored() const { return *engine_->kivo(QStringLiteral("K1")); }
    // The options menu's titles as it opens now.
    std::vector<QString> menuTitles(HeadlessHost& page) {
        std::vector<QString> titles;
        for (const KivoMenuItem& item : page.findComponent<KivoSettingsPage>()->optionsMenu(stored())) {
            titles.push_back(item.title + (item.isEnabled ? QString() : QStringLiteral(" (off)")));
        }
        return titles;
    }
    void lockWithPasscode(const char* passcode) {
        Kivo kivo = *engine_->kivo(QStringLiteral("K1"));
        kivo.lockSettings = true;
        kivo.lockTypeRaw = QStringLiteral("passcode");
        kivo.lockPasscode = QString::fromLatin1(passcode);
        engine_->put(kivo);
    }
    std::vector<ScheduleInterval> blocks() const { return engine_->kivo(QStringLiteral("K1"))->blockIntervals(); }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }

    std::shared_ptr<testing::FakeKivoSettingsEngine> engine_ = std::make_shared<testing::FakeKivoSettingsEngine>();
    std::shared_ptr<testing::FakeKivoPageListEngine> kivoList_ = std::make_shared<testing::FakeKivoPageListEngine>(engine_);
    std::optional<BlockedAppInfo> picked_;
    // While held, the picker keeps its answer until the test gives it.
    bool holdPicker_ = false;
    std::function<void(std::optional<BlockedAppInfo>)> pendingPick_;
    std::unique_ptr<HeadlessHost> page_;
    int backs_ = 0;
    std::shared_ptr<KivoMembersSource> members_;
    std::shared_ptr<PageVisibility> visibility_ = std::make_shared<PageVisibility>();
};

TEST_F(KivoSettingsPageTest, AddingAFullBlockGoesThroughTheKindPickerThenTheEditor) {
    auto& page = open();
    EXPECT_TRUE(page.findText("Desk"));
    EXPECT_TRUE(page.findLabel("Break, M, T, W, Th, F  \u2022  12 PM \u2013 1 PM"));
    EXPECT_TRUE(page.findLabel("Full block, Every day  \u2022  10 PM \u2013 8 AM"));
    expectGolden(page, "settings_page_owner");

    page.findText("Add Time Window").tap();
    ASSERT_TRUE(page.findText("Add time window"));
    page.findLabel("Full block").tap();
    EXPECT_FALSE(page.findText("Add time window"));
    EXPECT_FALSE(page.findText("When do you want apps to be fully blocked?")) << "the editor waits for the picker to close";
    page.advance(0.3);
    ASSERT_TRUE(page.findText("When do you want apps to be fully blocked?"));
    page.findLabel("Sunday").tap();
    page.findText("Done").tap();
    ASSERT_EQ(blocks().size(), 2u);
    EXPECT_EQ(blocks()[1].days.rawValue(), 126);
    EXPECT_FALSE(page.findText("Done")) << "the editor closed";
}

TEST_F(KivoSettingsPageTest, EditingAndDeletingExistingWindows) {
    auto& page = open();
    page.findLabel("Full block, Every day  \u2022  10 PM \u2013 8 AM").tap();
    ASSERT_TRUE(page.findText("When do you want apps to be fully blocked?"));
    EXPECT_FALSE(page.findText("Delete")) << "the only full block stays";
    page.findLabel("Saturday").tap();
    page.findText("Done").tap();
    ASSERT_EQ(blocks().size(), 1u);
    EXPECT_EQ(blocks()[0].days.rawValue(), 63);

    page.findLabel("Break, M, T, W, Th, F  \u2022  12 PM \u2013 1 PM").tap();
    page.findText("Delete").tap();
    EXPECT_TRUE(engine_->kivo(QStringLiteral("K1"))->breakIntervals().empty());
}

TEST_F(KivoSettingsPageTest, TheWebsitesCardEditsTheKivosListsAndRestsWhileLocked) {
    auto& page = open();
    EXPECT_TRUE(page.findText("No websites or apps selected"));
    EXPECT_TRUE(page.findText("Block selected websites and/or apps when inside kivo"));
    EXPECT_TRUE(page.findText("None")) << "the apps row of a Kivo without apps";
    EXPECT_FALSE(page.findLabel("Name")) << "the name and Bluetooth-off sections belong to the detail page";

    page.findLabel("Website").typeText(QStringLiteral("  news.example  "));
    page.pressKey(viewkit::Key::Return);
    EXPECT_EQ(stored().sites, std::vector{QStringLiteral("news.example")});
    EXPECT_TRUE(page.findText("1 website"));
    EXPECT_FALSE(page.findText("No websites or apps selected"));

    page.findText("Allow list").tap();
    EXPECT_EQ(stored().loftPhoneMode, true);
    EXPECT_TRUE(page.findText("Select apps"));
    EXPECT_FALSE(page.findText("news.example")) << "the allow list has its own sites";
    EXPECT_TRUE(page.findText("Allow all websites"));
    EXPECT_TRUE(page.findLabel("Add a website, like wikipedia.org"));
    page.findText("Block list").tap();

    // While locked the card does not react at all; the range row stays reachable.
    lockWithPasscode("2468");
    page.update();
    EXPECT_FALSE(page.findLabel("Website").isEnabled());
    EXPECT_FALSE(page.findLabel("Remove news.example").isEnabled());
    EXPECT_TRUE(page.findText("Range").isEnabled()) << "the range row stays reachable";
    EXPECT_TRUE(engine_->prompts.empty());
}

TEST_F(KivoSettingsPageTest, EachControlOpensItsSheet) {
    const auto menu = [](const char* item) {
        return [item](HeadlessHost& page) {
            ASSERT_TRUE(page.findLabel("Kivo options").openMenu());
            ASSERT_TRUE(page.chooseMenuItem(QString::fromLatin1(item)));
        };
    };
    const auto tapLabel = [](const char* label) { return [label](HeadlessHost& page) { page.findLabel(label).tap(); }; };
    const auto tapText = [](const char* text) { return [text](HeadlessHost& page) { page.findText(text).tap(); }; };
    struct Case {
        const char* control;
        std::function<void(HeadlessHost&)> open;
        const char* shows;
    };
    const Case cases[] = {
        {"apps row", tapText("Apps"), "Block apps"},
        {"range row", tapText("Range"), "Range of K1"},
        {"lock row", tapLabel("Lock settings"), "Prevent impulsive changes with kivo"},
        {"add time window", [](HeadlessHost& page) { page.findText("Add Time Window").tap(); }, "Add time window"},
        {"rename", menu("Rename"), "Kivo name"},
        {"kivo enabled", menu("Kivo enabled"), "Disable kivo?"},
        {"forget", menu("Forget kivo"), "Forget kivo?"},
    };
    for (const Case& c : cases) {
        auto& page = open();
        c.open(page);
        EXPECT_EQ(page.sheetCount(), 1u) << c.control;
        EXPECT_TRUE(page.findText(QString::fromLatin1(c.shows)) || page.findLabel(QString::fromLatin1(c.shows))) << c.control;
    }
}

TEST_F(KivoSettingsPageTest, TheAppsSheetChoosesAndRemovesAppsOfTheCurrentList) {
    auto& page = open();
    page.findText("Apps").tap();
    EXPECT_TRUE(page.findText("None selected"));
    EXPECT_FALSE(page.findText("Essential system apps stay available."));
    picked_ = BlockedAppInfo::make(QStringLiteral("/apps/chat"), QStringLiteral("Chat"), QStringLiteral("org.example.Chat"));
    page.findText("Add app…").tap();
    EXPECT_EQ(stored().apps, std::vector{*picked_});
    page.findText("Add app…").tap();
    EXPECT_EQ(stored().apps.size(), 1u) << "an app is listed once";
    EXPECT_TRUE(page.findLabel("Remove Chat"));
    expectGolden(page, "apps_sheet_block_list");

    // Locked: adding a blocked app tightens and is kept; removing one loosens and is refused with the prompt.
    lockWithPasscode("2468");
    picked_ = BlockedAppInfo::make(QStringLiteral("/apps/games"), QStringLiteral("Games"), QStringLiteral("org.example.Games"));
    page.findText("Add app…").tap();
    EXPECT_EQ(stored().apps.size(), 2u);
    page.findLabel("Remove Chat").tap();
    EXPECT_EQ(stored().apps.size(), 2u);
    EXPECT_EQ(engine_->prompts, std::vector{QStringLiteral("K1")});
    page.findText("Done").tap();
    EXPECT_EQ(page.sheetCount(), 0u);
}

TEST_F(KivoSettingsPageTest, AnAllowListSheetEditsTheAllowedAppsTheOtherWayRound) {
    Kivo kivo = stored();
    kivo.loftPhoneMode = true;
    kivo.whitelistedAppsRaw =
        std::vector{BlockedAppInfo::make(QString(), QStringLiteral("Notes"), QStringLiteral("org.example.Notes"))};
    engine_->put(kivo);
    auto& page = open();
    page.findText("Apps").tap();
    EXPECT_TRUE(page.findText("Block all except"));
    EXPECT_TRUE(page.findText("Essential system apps stay available."));
    expectGolden(page, "apps_sheet_allow_list");

    lockWithPasscode("2468");
    picked_ = BlockedAppInfo::make(QString(), QStringLiteral("Chat"), QStringLiteral("org.example.Chat"));
    page.findText("Add app…").tap();
    EXPECT_EQ(stored().whitelistedApps().size(), 1u) << "allowing one more app loosens a locked Kivo";
    EXPECT_EQ(engine_->prompts.size(), 1u);
    page.findLabel("Remove Notes").tap();
    EXPECT_TRUE(stored().whitelistedApps().empty()) << "allowing fewer apps tightens it";
    EXPECT_EQ(engine_->prompts.size(), 1u);
}

TEST_F(KivoSettingsPageTest, AnAppPickedAfterThePageLeftReachesNothing) {
    // Allowing one more app loosens a locked allow list (refused with a prompt); blocking one more app tightens a
    // block list (stored). Either way the page that asked is gone when the picker answers.
    struct Case {
        const char* name;
        bool allowList;
    };
    const Case cases[] = {{"refused by the lock", true}, {"accepted by the lock", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kivo kivo = stored();
        kivo.loftPhoneMode = c.allowList;
        kivo.apps.clear();
        kivo.whitelistedAppsRaw = std::vector<BlockedAppInfo>{};
        kivo.lockSettings = false;
        engine_->put(kivo);
        engine_->prompts.clear();
        visibility_->shown.set(true);
        holdPicker_ = true;
        auto& page = open();
        page.findText("Apps").tap();
        lockWithPasscode("2468");
        page.findText("Add app…").tap();
        ASSERT_TRUE(pendingPick_);

        visibility_->shown.set(false);
        page.update();
        std::exchange(pendingPick_,
                      nullptr)(BlockedAppInfo::make(QString(), QStringLiteral("Chat"), QStringLiteral("org.example.Chat")));
        EXPECT_TRUE(engine_->prompts.empty());
        EXPECT_TRUE(stored().apps.empty());
        EXPECT_TRUE(stored().whitelistedApps().empty());
        page_.reset();
    }
}

TEST_F(KivoSettingsPageTest, TheOptionsMenuForOwnersMembersAndALock) {
    auto& page = open();
    EXPECT_EQ(menuTitles(page),
              (std::vector<QString>{QStringLiteral("Kivo enabled"), QStringLiteral("Rename"), QStringLiteral("Forget kivo")}));

    Kivo kivo = stored();
    kivo.disabledUntil = qint64(at(3, 4, 17).timeIntervalSince1970());
    engine_->put(kivo);
    const std::vector<KivoMenuItem> onBreak = page.findComponent<KivoSettingsPage>()->optionsMenu(stored());
    EXPECT_EQ(onBreak[0].isOn, false);
    onBreak[0].action();
    EXPECT_FALSE(stored().disabledUntil) << "a Kivo on a break comes back at once";
    EXPECT_EQ(page.sheetCount(), 0u);

    lockWithPasscode("2468");
    EXPECT_EQ(menuTitles(page), (std::vector<QString>{QStringLiteral("Settings are locked. Enter your passcode to unlock."),
                                                      QStringLiteral("Kivo enabled (off)"), QStringLiteral("Rename (off)"),
                                                      QStringLiteral("Forget kivo (off)")}));
    kivo = stored();
    kivo.isCloudOwner = false;
    engine_->put(kivo);
    EXPECT_EQ(menuTitles(page), (std::vector<QString>{QStringLiteral("Settings are locked. Enter your passcode to unlock."),
                                                      QStringLiteral("Leave kivo (off)")}));
    page.findComponent<KivoSettingsPage>()->optionsMenu(stored())[0].action();
    page.update();
    EXPECT_TRUE(page.findText("Enter passcode"));
}

TEST_F(KivoSettingsPageTest, AMemberSeesTheCardsButNotTheOwnersControls) {
    Kivo kivo = stored();
    kivo.isCloudOwner = false;
    kivo.loftPhoneMode = true;
    kivo.allowAllWebsites = true;
    engine_->put(kivo);
    kivoList_->presence[QStringLiteral("K1")] = QStringLiteral("2 / 3");
    auto source = std::make_shared<testing::FakeMembersSource>();
    source->stored = kivo;
    members_ = source;
    auto& page = open(QStringLiteral("K1"), viewkit::ColorScheme::Dark);
    EXPECT_TRUE(page.findText("All websites"));
    EXPECT_TRUE(page.findText("Block all apps except selected ones when inside kivo"));
    EXPECT_TRUE(page.findText("2 / 3")) << "the members row counts who is present";
    EXPECT_FALSE(page.findLabel("Lock settings").isEnabled());
    EXPECT_FALSE(page.findText("Add Time Window"));
    EXPECT_GE(kivoList_->refreshes, 1) << "member statuses are read when the page appears";
    expectGolden(page, "settings_page_member_allow_list_dark");
    page.advance(60);
    EXPECT_GE(kivoList_->refreshes, 2) << "and again every minute";
}

TEST_F(KivoSettingsPageTest, TheFocusSettingIsChangedOnlyByAnUnlockedOwner) {
    auto& page = open();
    const auto change = page.findComponent<KivoSettingsPage>()->focusChangeAction();
    ASSERT_TRUE(change);
    change(false);
    EXPECT_EQ(stored().focusHoldsRaw, false);

    // The lock is checked again when the setting changes, not only when the sheet was built.
    lockWithPasscode("2468");
    change(true);
    EXPECT_EQ(stored().focusHoldsRaw, false);
    EXPECT_FALSE(page.findComponent<KivoSettingsPage>()->focusChangeAction());

    engine_->unlocked.insert(QStringLiteral("K1"));
    Kivo member = stored();
    member.isCloudOwner = false;
    engine_->put(member);
    EXPECT_FALSE(page.findComponent<KivoSettingsPage>()->focusChangeAction()) << "a member never changes it";
}

TEST_F(KivoSettingsPageTest, APasscodeLockRefusesLooseningUntilThePasscodeIsEntered) {
    lockWithPasscode("2468");
    auto& page = open();
    auto note = page.find(Query::id(QStringLiteral("kivoLockNote")));
    ASSERT_TRUE(note);
    EXPECT_EQ(note.text(), QStringLiteral("Settings are locked. Enter your passcode to unlock."));
    EXPECT_FALSE(page.findLabel("Full block, Every day  \u2022  10 PM \u2013 8 AM").isEnabled()) << "the schedule does not react";
    expectGolden(page, "settings_page_passcode_locked");

    note.tap();
    ASSERT_TRUE(page.findText("Enter passcode"));
    page.find(Query::id(QStringLiteral("passcodeField"))).typeText(QStringLiteral("1357"));
    loop_.runUntilIdle();
    page.update();
    EXPECT_TRUE(page.findText("Incorrect passcode"));
    expectGolden(page, "passcode_unlock_wrong");
    page.find(Query::id(QStringLiteral("passcodeField"))).typeText(QStringLiteral("2468"));
    loop_.runUntilIdle();
    page.update();
    EXPECT_FALSE(page.findText("Enter passcode")) << "the sheet closed";
    EXPECT_TRUE(engine_->isSessionUnlocked(QStringLiteral("K1")));
    EXPECT_FALSE(page.find(Query::id(QStringLiteral("kivoLockNote"))));
    EXPECT_TRUE(page.findLabel("Full block, Every day  \u2022  10 PM \u2013 8 AM").isEnabled());

    visibility_->shown.set(false);
    page.update();
    EXPECT_FALSE(engine_->isSessionUnlocked(QStringLiteral("K1"))) << "leaving the page locks again";
}

TEST_F(KivoSettingsPageTest, APasscodeCompletedAsThePageLeavesUnlocksNothing) {
    lockWithPasscode("2468");
    auto& page = open();
    page.find(Query::id(QStringLiteral("kivoLockNote"))).tap();
    ASSERT_TRUE(page.findText("Enter passcode"));
    page.find(Query::id(QStringLiteral("passcodeField"))).typeText(QStringLiteral("246"));
    // The last digit completes the entry, which is submitted on the next turn; the page goes before that turn.
    page.graph().insertText(QStringLiteral("8"));
    visibility_->shown.set(false);
    page.graph().update();
    EXPECT_FALSE(page.findText("Enter passcode"));
    loop_.runUntilIdle();
    EXPECT_FALSE(engine_->isSessionUnlocked(QStringLiteral("K1"))) << "the sheet that asked is gone";
}

TEST_F(KivoSettingsPageTest, ThePasscodeLockIsSetUpFromTheLockRow) {
    auto& page = open();
    page.findLabel("Lock settings").tap();
    ASSERT_TRUE(page.findText("Prevent impulsive changes with kivo"));
    page.findText("Passcode").tap();
    EXPECT_TRUE(page.findText("Settings lock stays on until you enter your passcode"));
    expectGolden(page, "lock_settings_sheet");
    page.find(Query::predicate(QStringLiteral("the lock switch"),
                               [](const viewkit::Element& e) {
                                   return e.kind() == viewkit::NodeKind::Toggle &&
                                          e.accessibility().label == QStringLiteral("Lock enabled");
                               }))
        .tap();
    ASSERT_TRUE(page.findText("Enter a new passcode"));
    for (const char* typed : {"2468", "2468"}) {
        page.find(Query::id(QStringLiteral("passcodeField"))).typeText(QString::fromLatin1(typed));
        loop_.runUntilIdle();
        page.update();
    }
    ASSERT_TRUE(page.findText("Lock settings?"));
    page.findText("Lock").tap();
    EXPECT_FALSE(page.findText("Lock settings?")) << "the sheet closed";
    const Kivo stored = *engine_->kivo(QStringLiteral("K1"));
    EXPECT_EQ(stored.lockSettings, true);
    EXPECT_EQ(stored.lockPasscode, QStringLiteral("2468"));
    EXPECT_EQ(page.find(Query::id(QStringLiteral("kivoLockNote"))).text(),
              QStringLiteral("Settings are locked. Enter your passcode to unlock."));
}

// A presence lock is switched off from its row. When it engaged after the page was drawn (this computer came
// into range), the store refuses: the row keeps showing it on, the lock prompt says why, and nothing reports it
// as switched off.
TEST_F(KivoSettingsPageTest, ThePresenceLockRowSwitchesOffOnlyWhatTheStoreTakes) {
    FakeProfileAnalyticsClient profile;
    FakeSelfHostedAnalyticsClient selfHosted;
    Logger::setClients(&profile, &selfHosted);
    struct Case {
        bool lockHolds;
        bool stillOn;
        const char* shown;
    };
    const Case cases[] = {{false, false, "Off"}, {true, true, "On"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lockHolds ? "lock holds" : "lock does not hold");
        Kivo kivo = stored();
        kivo.lockSettings = true;
        kivo.lockTypeRaw = QStringLiteral("kivo");
        // A lock holds only while the Kivo blocks.
        kivo.blockIntervalsRaw = std::vector{testWindow(0, 1440, DayFlags::everyDay, "all day")};
        engine_->put(kivo);
        engine_->presenceLockHolds = false;
        engine_->prompts.clear();
        const size_t eventsBefore = profile.events().size();
        auto& page = open();
        engine_->presenceLockHolds = c.lockHolds;
        page.findLabel("Lock settings").tap();
        EXPECT_EQ(stored().lockSettings, c.stillOn);
        EXPECT_EQ(page.findLabel("Lock settings").accessibilityValue(), QString::fromLatin1(c.shown));
        EXPECT_EQ(engine_->prompts.size(), c.lockHolds ? 1u : 0u);
        const auto names = eventNames(profile.events());
        EXPECT_EQ(std::count(names.begin() + eventsBefore, names.end(), QStringLiteral("kivoLockDisabled")), c.lockHolds ? 0 : 1);
        EXPECT_EQ(page.sheetCount(), 0u) << "the row switches; it opens no sheet";
        page_.reset();
    }
    Logger::setClients(nullptr, nullptr);
}

TEST_F(KivoSettingsPageTest, TheMembersRowOpensTheMembersSheetEvenWhileLocked) {
    lockWithPasscode("2468");
    auto source = std::make_shared<testing::FakeMembersSource>();
    source->stored = engine_->kivo(QStringLiteral("K1"));
    source->user = QStringLiteral("A");
    members_ = source;
    auto& page = open();
    page.findLabel("Members").tap();
    EXPECT_TRUE(page.findText("This kivo is only on this computer."));
    page.findText("Done").tap();
    EXPECT_FALSE(page.findText("This kivo is only on this computer."));
}

TEST_F(KivoSettingsPageTest, ATimerLockCountsDownOnThePage) {
    Kivo kivo = *engine_->kivo(QStringLiteral("K1"));
    kivo.lockSettings = true;
    kivo.lockTypeRaw = QStringLiteral("timer");
    kivo.lockTimerSeconds = 75;
    engine_->put(kivo);
    auto& page = open();
    EXPECT_TRUE(page.findText("Settings unlock in 1m 15s"));
    page.advance(16);
    EXPECT_TRUE(page.findText("Settings unlock in 59s"));
    page.advance(60);
    EXPECT_FALSE(page.find(Query::id(QStringLiteral("kivoLockNote"))));
    EXPECT_TRUE(engine_->isSessionUnlocked(QStringLiteral("K1")));
}

TEST_F(KivoSettingsPageTest, BannersForOwnersAndMembers) {
    Kivo kivo = *engine_->kivo(QStringLiteral("K1"));
    kivo.isDisabled = true;
    kivo.disabledUntil = qint64(at(3, 4, 17, 30).timeIntervalSince1970());
    engine_->put(kivo);
    engine_->bluetooth = false;
    engine_->portable = false;
    auto& page = open();
    EXPECT_TRUE(page.findText("Kivo is disabled. Re-enable to turn blocking back on."));
    EXPECT_TRUE(page.findText("Kivo disabled until 5:30\u202fPM.\nRe-enable now to turn blocks back on.") ||
                page.findText("Kivo disabled until 5:30 PM.\nRe-enable now to turn blocks back on."));
    EXPECT_TRUE(page.findText("Kivo cannot detect your location while Bluetooth is disabled."));
    EXPECT_TRUE(page.find(Query::textContaining(QStringLiteral("This computer does not move"))));
    expectGolden(page, "settings_page_banners");
    page.findText("Re-enable").tap();
    EXPECT_FALSE(engine_->kivo(QStringLiteral("K1"))->isDisabled);

    kivo.isCloudOwner = false;
    kivo.disabledUntil = qint64(at(3, 6, 9).timeIntervalSince1970());
    engine_->put(kivo);
    page.update();
    EXPECT_TRUE(page.findText("Kivo is disabled. Owner will re-enable to turn blocking back on."));
    EXPECT_TRUE(page.findText("Kivo disabled until Mar 6.\nOwner will re-enable to turn blocks back on."));
    EXPECT_FALSE(page.findText("Re-enable"));
    EXPECT_FALSE(page.findText("Add Time Window")) << "only the owner edits the schedule";
}

TEST_F(KivoSettingsPageTest, AKivoThatIsGoneLeavesThePage) {
    auto& page = open();
    EXPECT_EQ(backs_, 0);
    engine_->remove(QStringLiteral("K1"));
    page.update();
    EXPECT_EQ(backs_, 1);
    EXPECT_FALSE(page.findText("Desk"));
}

TEST_F(KivoSettingsPageTest, TheOwnerFirstNameSkipsThePlaceholder) {
    const auto member = [](const char* name, bool owner) {
        KivoMemberDisplay row;
        row.personName = QString::fromLatin1(name);
        row.isOwner = owner;
        return row;
    };
    EXPECT_EQ(KivoSettingsPage::ownerFirstName({member("Ann Lee", false), member("Member", true), member("  Bo  Ray", true)}),
              QStringLiteral("Bo"));
    EXPECT_EQ(KivoSettingsPage::ownerFirstName({member("Member", true)}), std::nullopt);
    EXPECT_EQ(KivoSettingsPage::title(makeKivo()), QStringLiteral("Desk"));
    Kivo unnamed = makeKivo(QStringLiteral("AB-12"));
    unnamed.name.clear();
    EXPECT_EQ(KivoSettingsPage::title(unnamed), QStringLiteral("AB-12"));
}

// A screen reader names every control of every Kivo page and sheet in the gallery.
TEST(KivoScreensAccessibilityTest, EveryControlHasAName) {
    plumloft::testing::registerScreenResources();
    std::vector<GalleryEntry> entries = kivoScreensGalleryEntries();
    for (GalleryEntry& entry : kivoListGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    for (const GalleryEntry& entry : entries) {
        HeadlessHost host(entry.make, QSizeF(800, 900), plumloft::testing::appEnvironment(viewkit::ColorScheme::Dark));
        host.advance(3);
        const QStringList nameless = plumloft::testing::namelessControls(host);
        EXPECT_TRUE(nameless.isEmpty()) << entry.title.toStdString() << ": " << nameless.join(QStringLiteral("; ")).toStdString();
    }
}

}  // namespace
}  // namespace plumloft
