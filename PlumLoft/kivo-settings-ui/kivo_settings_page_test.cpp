#include "PlumLoft/kivo-settings-ui/kivo_settings_page.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-members-ui/testing/fake_kivo_members_source.h"
#include "PlumLoft/kivo-members-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_settings_engine.h"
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

    HeadlessHost& open(const QString& id = QStringLiteral("K1")) {
        page_ = std::make_unique<HeadlessHost>(
            [this, id] {
                return viewkit::Make<VisiblePage>(visibility_, std::function<viewkit::View()>([this, id] {
                                                      return viewkit::Make<KivoSettingsPage>(
                                                          id, std::function<void()>([this] { ++backs_; }),
                                                          std::shared_ptr<KivoSettingsEngine>(engine_), members_);
                                                  }));
            },
            QSizeF(760, 720));
        return *page_;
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

TEST_F(KivoSettingsPageTest, TheMembersRowOpensTheMembersSheetEvenWhileLocked) {
    lockWithPasscode("2468");
    auto source = std::make_shared<testing::FakeMembersSource>();
    source->stored = engine_->kivo(QStringLiteral("K1"));
    source->user = QStringLiteral("A");
    members_ = source;
    auto& page = open();
    page.findLabel("Members").tap();
    EXPECT_TRUE(page.findText("This kivo is only on this Mac."));
    page.findText("Done").tap();
    EXPECT_FALSE(page.findText("This kivo is only on this Mac."));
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
    EXPECT_TRUE(page.find(Query::textContaining(QStringLiteral("This Mac does not move"))));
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

}  // namespace
}  // namespace plumloft
