#include "PlumLoft/kivo-settings-ui/kivo_detail_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/cloud/testing/signed_out_cloud.h"
#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-members-ui/testing/fake_kivo_members_source.h"
#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_detail_engine.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

qint64 secondsOf(Date date) {
    return qint64(date.timeIntervalSince1970());
}

using testing::makeKivo;
using viewkit::testing::HeadlessHost;

KivoMemberDisplay device(const char* id, const char* user, const char* name, bool owner, bool thisDevice) {
    return {QString::fromLatin1(id),
            QString::fromLatin1(user),
            QString::fromLatin1(name),
            QString::fromLatin1(id),
            QStringLiteral("ios"),
            owner,
            thisDevice};
}

class KivoDetailViewTest : public testing::KivoScreenTest {
protected:
    void SetUp() override {
        KivoScreenTest::SetUp();
        setNow(at(3, 4, 15));  // a Wednesday afternoon
        Kivo kivo = makeKivo();
        kivo.cloudDocId = QStringLiteral("doc");
        kivo.isCloudOwner = true;
        kivo.streakStartDate = secondsOf(at(2, 20, 9));
        engine_->put(kivo);
        engine_->settings.positionTexts[QStringLiteral("K1")] = QStringLiteral("You're inside");
        members_->rows = {device("m1", "A", "Ann Lee", true, true)};
        AccountSession::Environment account = testing::signedOutCloud();
        account.defaults = &sharedDefaults();
        account.notifications = &NotificationCenter::defaultCenter();
        account_ = std::make_unique<AccountSession>(std::move(account));
        AccountSession::setShared(account_.get());
    }
    void TearDown() override {
        host_.reset();
        AccountSession::setShared(nullptr);
        account_.reset();
        KivoScreenTest::TearDown();
    }

    HeadlessHost& open(const QString& id = QStringLiteral("K1")) {
        KivoDetailView::Services services{
            engine_,
            members_,
            {},
            [this](const QString& name, const QVariantMap& properties) {
                events_.push_back(name + QLatin1Char(':') + properties.value(properties.firstKey()).toString());
            },
            [this](const Kivo& kivo) { copied_.push_back(kivo.id); }};
        // The picker keeps its answer until the test gives it.
        services.pickApp = [this](std::function<void(std::optional<BlockedAppInfo>)> done) { pendingPick_ = std::move(done); };
        host_ = std::make_unique<HeadlessHost>(
            [this, id, services] {
                return viewkit::Make<KivoDetailView>(id, services, std::function<void()>([this] { ++deletes_; }),
                                                     std::function<void()>([this] { ++debugs_; }))
                    .background(*theme_->mainThemeBackgroundColor)
                    .environmentObject(theme_);
            },
            // Tall enough for the whole page, so every control can be reached without scrolling.
            QSizeF(960, 1500), plumloft::testing::appEnvironment());
        host_->update();
        return *host_;
    }
    Kivo stored() const { return *engine_->kivo(QStringLiteral("K1")); }
    void change(const std::function<void(Kivo&)>& edit) {
        Kivo kivo = stored();
        edit(kivo);
        engine_->put(kivo);
    }
    void tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            setNow(Clock::current().now() + 1);
            host_->advance(1);
        }
        host_->update();
    }
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }

    std::shared_ptr<AppConfig> theme_ = std::make_shared<AppConfig>();
    std::shared_ptr<testing::FakeKivoDetailEngine> engine_ = std::make_shared<testing::FakeKivoDetailEngine>();
    std::shared_ptr<testing::FakeMembersSource> members_ = std::make_shared<testing::FakeMembersSource>();
    std::unique_ptr<AccountSession> account_;
    std::unique_ptr<HeadlessHost> host_;
    std::vector<QString> events_;
    std::vector<QString> copied_;
    std::function<void(std::optional<BlockedAppInfo>)> pendingPick_;
    int deletes_ = 0;
    int debugs_ = 0;
};

TEST_F(KivoDetailViewTest, TheOwnersPageShowsStatusStreakAndMembers) {
    HeadlessHost& page = open();
    EXPECT_TRUE(page.findText(QStringLiteral("Desk")));
    EXPECT_TRUE(page.findText(QStringLiteral("Apps aren't blocked")));
    EXPECT_TRUE(page.findText(QStringLiteral("You're inside")));
    EXPECT_TRUE(page.findText(QStringLiteral("Streak: 12 days")));
    EXPECT_TRUE(page.findText(QStringLiteral("MEMBERS  1")));
    EXPECT_TRUE(page.findLabel(QStringLiteral("Forget kivo")));
    EXPECT_TRUE(page.findLabel(QStringLiteral("Kivo enabled")).isEnabled());
    EXPECT_FALSE(page.findText(QStringLiteral("Kivo cannot detect your location while Bluetooth is disabled.")));
    expectGolden(page, "kivo_detail_owner");

    page.findLabel(QStringLiteral("Open signal graphs")).tap();
    EXPECT_EQ(debugs_, 1);
}

// Sharing a Kivo needs an account: the members card begins with the row that says who is signed in and signs in
// or out from there.
TEST_F(KivoDetailViewTest, TheMembersCardSignsInAndOut) {
    HeadlessHost& page = open();
    EXPECT_TRUE(page.findText(QStringLiteral("Not signed in")));
    page.findLabel(QStringLiteral("Sign in")).tap();
    EXPECT_EQ(page.sheetCount(), 1u);
    EXPECT_TRUE(page.findText(QStringLiteral("Sign in to use Kivo")));
    page.findLabel(QStringLiteral("Cancel")).tap();
    EXPECT_EQ(page.sheetCount(), 0u);

    account_->state.set(AccountState::signedIn({"uid", "U1", "Ann Lee", "ann@example.com", SignInProvider::google}));
    page.update();
    EXPECT_TRUE(page.findText(QStringLiteral("ann@example.com")));
    EXPECT_FALSE(page.findText(QStringLiteral("Not signed in")));
    page.findLabel(QStringLiteral("Sign out")).tap();
    page.update();
    EXPECT_TRUE(page.findText(QStringLiteral("Not signed in")));
}

TEST_F(KivoDetailViewTest, AMembersPageOffersLeaving) {
    change([](Kivo& kivo) { kivo.isCloudOwner = false; });
    members_->rows = {device("o1", "B", "Bo Ray", true, false), device("m1", "A", "Ann Lee", false, true)};
    engine_->settings.membersByKivo[QStringLiteral("K1")] = members_->rows;
    engine_->statusNow = KivoMacStatus::of(KivoMacStatus::Case::blocking);
    engine_->settings.updatingPosition = {QStringLiteral("K1")};
    engine_->streaksHidden = true;
    HeadlessHost& page = open();
    EXPECT_TRUE(page.findText(QStringLiteral("Apps are blocked")));
    EXPECT_TRUE(page.findText(QStringLiteral("Updating position...")));
    EXPECT_FALSE(page.findText(QStringLiteral("You're inside")));
    EXPECT_FALSE(page.findText(QStringLiteral("Streak: 12 days")));
    EXPECT_TRUE(page.findText(QStringLiteral("Zone, range and schedule are the owner's; edits here stay on this computer.")));
    expectGolden(page, "kivo_detail_member");

    page.findLabel(QStringLiteral("Leave kivo")).tap();
    ASSERT_TRUE(page.alert());
    EXPECT_EQ(page.alert()->title, QStringLiteral("Leave kivo?"));
    page.tapAlertButton(QStringLiteral("Cancel"));
    page.update();
    EXPECT_TRUE(engine_->removals.empty());
    page.findLabel(QStringLiteral("Leave kivo")).tap();
    page.tapAlertButton(QStringLiteral("Yes, leave"));
    page.update();
    EXPECT_EQ(engine_->removals, std::vector<QString>{QStringLiteral("K1")});
    EXPECT_EQ(deletes_, 1);
    EXPECT_TRUE(page.findText(QStringLiteral("This Kivo was removed.")));
}

TEST_F(KivoDetailViewTest, ALockedKivoDimsAllButTheMembersAndCountsItsTimerDown) {
    change([](Kivo& kivo) {
        kivo.lockSettings = true;
        kivo.lockTypeRaw = QStringLiteral("timer");
        kivo.lockTimerSeconds = 90;
    });
    HeadlessHost& page = open();
    EXPECT_TRUE(page.findText(QStringLiteral("Settings unlock in 1m 30s")));
    EXPECT_FALSE(page.findLabel(QStringLiteral("Kivo enabled")).isEnabled());
    EXPECT_FALSE(page.findLabel(QStringLiteral("Forget kivo")).isEnabled());
    EXPECT_TRUE(page.findLabel(QStringLiteral("Invite")).isEnabled());
    expectGolden(page, "kivo_detail_locked");

    tick();
    EXPECT_TRUE(page.findText(QStringLiteral("Settings unlock in 1m 29s")));
    tick(89);
    EXPECT_FALSE(page.findText(QStringLiteral("Settings unlock in 0s")));
    EXPECT_TRUE(page.findLabel(QStringLiteral("Kivo enabled")).isEnabled());
    EXPECT_EQ(events_, std::vector<QString>{QStringLiteral("kivoLockUnlocked:timer")});
}

// Leaving and the group's streak are about people: one person's two computers are no group.
TEST_F(KivoDetailViewTest, MembersCountAsPeopleNotDevices) {
    struct Case {
        const char* name;
        std::vector<KivoMemberDisplay> rows;
        QString exit;
        QString whose;
    };
    const Case cases[] = {
        {"one person on two computers",
         {device("m1", "A", "Ann Lee", true, true), device("m2", "A", "Ann Lee", true, false)},
         QStringLiteral("Forget kivo"),
         QStringLiteral("your")},
        {"two people",
         {device("m1", "A", "Ann Lee", true, true), device("o1", "B", "Bo Ray", false, false)},
         QStringLiteral("Leave kivo"),
         QStringLiteral("the group's")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        members_->rows = c.rows;
        engine_->settings.membersByKivo[QStringLiteral("K1")] = c.rows;
        HeadlessHost& page = open();
        EXPECT_TRUE(page.findLabel(c.exit));
        page.findLabel(QStringLiteral("Kivo enabled")).tap();
        page.update();
        EXPECT_TRUE(page.findText(QStringLiteral("Disabling or taking a break will end %1\n12-day streak.").arg(c.whose)));
    }
}

TEST_F(KivoDetailViewTest, TheSwitchAsksBeforeABreakAndReenableEndsIt) {
    HeadlessHost& page = open();
    page.findLabel(QStringLiteral("Kivo enabled")).tap();
    page.update();
    ASSERT_EQ(page.sheetCount(), 1u);
    EXPECT_TRUE(page.findText(QStringLiteral("Disabling or taking a break will end your\n12-day streak.")));
    EXPECT_FALSE(stored().isDisabled) << "nothing changes before a choice";
    page.findLabel(QStringLiteral("Cancel")).tap();
    page.update();
    EXPECT_EQ(page.sheetCount(), 0u);
    EXPECT_TRUE(engine_->breaks.empty());

    page.findLabel(QStringLiteral("Kivo enabled")).tap();
    page.update();
    page.findLabel(QStringLiteral("Take a break for 1 hour")).tap();
    page.update();
    EXPECT_EQ(page.sheetCount(), 0u);
    EXPECT_EQ(stored().disabledUntil, secondsOf(at(3, 4, 16)));
    EXPECT_TRUE(page.findText(QStringLiteral("Kivo disabled until %1.\nRe-enable now to turn blocks back on.")
                                  .arg(QLocale().toString(QTime(16, 0), QLocale::ShortFormat))));
    expectGolden(page, "kivo_detail_on_break");

    page.findLabel(QStringLiteral("Re-enable")).tap();
    page.update();
    EXPECT_FALSE(stored().disabledUntil);
    EXPECT_FALSE(page.findLabel(QStringLiteral("Re-enable")));

    page.findLabel(QStringLiteral("Kivo enabled")).tap();
    page.update();
    page.findLabel(QStringLiteral("Yes, disable")).tap();
    page.update();
    EXPECT_TRUE(stored().isDisabled);
    EXPECT_TRUE(page.findText(QStringLiteral("Kivo is on break. Re-enable now to turn blocks back on.")));
}

TEST_F(KivoDetailViewTest, InviteCopiesTheLinkOnceAndTheSheetCopiesAgain) {
    HeadlessHost& page = open();
    page.findLabel(QStringLiteral("Invite")).tap();
    page.update();
    ASSERT_EQ(page.sheetCount(), 1u);
    EXPECT_TRUE(page.findText(QStringLiteral("Invite to Desk")));
    EXPECT_TRUE(page.findText(QStringLiteral("https://join.example/s/i?id=K1")));
    EXPECT_TRUE(page.findLabel(QStringLiteral("QR code for the invite link")));
    page.findLabel(QStringLiteral("Copy link")).tap();
    EXPECT_EQ(copied_, (std::vector<QString>{QStringLiteral("K1"), QStringLiteral("K1")}));
    EXPECT_EQ(events_, std::vector<QString>{QStringLiteral("kivoInviteShared:macos")});
    page.findLabel(QStringLiteral("Done")).tap();
    page.update();
    EXPECT_EQ(page.sheetCount(), 0u);
}

TEST_F(KivoDetailViewTest, AnAppIsAddedOnlyWhileThePageThatAskedIsOpen) {
    const BlockedAppInfo chat = BlockedAppInfo::make(QString(), QStringLiteral("Chat"), QStringLiteral("org.example.Chat"));
    HeadlessHost& page = open();
    page.findText(QStringLiteral("Add app…")).tap();
    ASSERT_TRUE(pendingPick_);
    std::exchange(pendingPick_, nullptr)(chat);
    EXPECT_EQ(stored().apps, std::vector{chat});

    change([](Kivo& kivo) { kivo.apps.clear(); });
    host_->update();
    host_->findText(QStringLiteral("Add app…")).tap();
    ASSERT_TRUE(pendingPick_);
    host_.reset();
    std::exchange(pendingPick_, nullptr)(chat);
    EXPECT_TRUE(stored().apps.empty()) << "the page that asked is gone";
}

TEST_F(KivoDetailViewTest, WithoutAnInviteHostNothingIsSharedAndTheSheetSaysWhy) {
    members_->linkHost.clear();
    HeadlessHost& page = open();
    page.findLabel(QStringLiteral("Invite")).tap();
    page.update();
    ASSERT_EQ(page.sheetCount(), 1u);
    EXPECT_TRUE(page.findText(QStringLiteral("Invite links are not set up on this computer.")));
    EXPECT_TRUE(copied_.empty());
    EXPECT_TRUE(events_.empty()) << "no invite was shared";
}

TEST_F(KivoDetailViewTest, BluetoothOffAndAMissingKivo) {
    engine_->settings.bluetooth = false;
    HeadlessHost& page = open();
    EXPECT_TRUE(page.findText(QStringLiteral("Kivo cannot detect your location while Bluetooth is disabled.")));
    engine_->settings.bluetooth = true;
    engine_->setSessionUnlocked(QStringLiteral("x"), false);  // announces the change
    page.update();
    EXPECT_FALSE(page.findText(QStringLiteral("Kivo cannot detect your location while Bluetooth is disabled.")));

    HeadlessHost& missing = open(QStringLiteral("gone"));
    EXPECT_TRUE(missing.findText(QStringLiteral("This Kivo was removed.")));
    EXPECT_FALSE(missing.findLabel(QStringLiteral("Kivo enabled")));
}

TEST_F(KivoDetailViewTest, SwitchStreakAndExitRules) {
    Kivo kivo = makeKivo();
    const Date now = at(3, 4, 15);
    EXPECT_TRUE(KivoDetailView::isEnabledSwitchOn(kivo, now));
    kivo.disabledUntil = secondsOf(now + 60);
    EXPECT_FALSE(KivoDetailView::isEnabledSwitchOn(kivo, now));
    kivo.disabledUntil = secondsOf(now);
    EXPECT_TRUE(KivoDetailView::isEnabledSwitchOn(kivo, now)) << "a break ends at its end";
    kivo.isDisabled = true;
    EXPECT_FALSE(KivoDetailView::isEnabledSwitchOn(kivo, now));

    Kivo streak = makeKivo();
    EXPECT_FALSE(KivoDetailView::streakText(streak, false, now));
    streak.streakStartDate = secondsOf(at(3, 4, 9));
    EXPECT_FALSE(KivoDetailView::streakText(streak, false, now)) << "started today";
    streak.streakStartDate = secondsOf(at(3, 3, 9));
    EXPECT_EQ(KivoDetailView::streakText(streak, false, now), QStringLiteral("Streak: 1 day"));
    EXPECT_FALSE(KivoDetailView::streakText(streak, true, now));

    for (int people : {0, 1}) {
        EXPECT_EQ(KivoDetailView::exitTexts(people).button, QStringLiteral("Forget kivo"));
    }
    EXPECT_EQ(KivoDetailView::exitTexts(2).button, QStringLiteral("Leave kivo"));
}

}  // namespace
}  // namespace plumloft
