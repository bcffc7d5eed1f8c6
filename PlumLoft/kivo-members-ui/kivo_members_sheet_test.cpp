#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <map>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-members-ui/kivo_invite_link.h"
#include "PlumLoft/kivo-members-ui/testing/fake_kivo_members_source.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::FakeMembersSource;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

KivoMemberDisplay memberDevice(const char* id, const char* user, const char* name, bool owner = false, bool thisDevice = false) {
    return {QString::fromLatin1(id),
            QString::fromLatin1(user),
            QString::fromLatin1(name),
            QString::fromLatin1(id),
            QStringLiteral("ios"),
            owner,
            thisDevice};
}

class KivoMembersSheetTest : public testing::KivoScreenTest {
protected:
    void SetUp() override {
        KivoScreenTest::SetUp();
        freshSource();
    }
    // A synced Kivo shared by three people; this computer belongs to Ann, who is inside.
    void freshSource() {
        source_ = std::make_shared<FakeMembersSource>();
        Kivo kivo = testing::makeKivo();
        kivo.cloudDocId = QStringLiteral("doc");
        source_->stored = kivo;
        source_->user = QStringLiteral("A");
        source_->rows = {memberDevice("a", "A", "Ann Lee", true, true), memberDevice("b", "B", "Bo Ray"),
                         memberDevice("c", "C", "Cy")};
        source_->statuses = {{"a", DeviceStatusValue::inside}, {"b", DeviceStatusValue::outside}};
    }
    HeadlessHost& open() {
        host_ = std::make_unique<HeadlessHost>(
            [this] {
                return viewkit::Make<KivoMembersSheet>(std::shared_ptr<KivoMembersSource>(source_), QStringLiteral("K1"),
                                                       std::function<void()>([this] { ++closed_; }));
            },
            QSizeF(480, 414), plumloft::testing::appEnvironment());
        return *host_;
    }
    void expectGolden(const char* name) { KivoScreenTest::expectGolden(*host_, __FILE__, name); }

    std::shared_ptr<FakeMembersSource> source_;
    std::unique_ptr<HeadlessHost> host_;
    int closed_ = 0;
};

TEST_F(KivoMembersSheetTest, SignedInTheSheetListsPeopleAndSharesTheInvite) {
    FakePasteboard pasteboard;
    auto& sheet = open();
    EXPECT_EQ(source_->refreshes, std::vector<bool>{true}) << "showing a synced Kivo refreshes it";
    EXPECT_TRUE(sheet.findText("Ann (You)"));
    EXPECT_TRUE(sheet.findText("Bo"));
    EXPECT_TRUE(sheet.findText("Cy"));
    expectGolden("members_sheet");

    sheet.findLabel("QR code").tap();
    EXPECT_EQ(pasteboard.string(), QStringLiteral("https://join.example/s/i?id=K1"));
    ASSERT_TRUE(sheet.findText("Invite to Desk"));
    sheet.findText("Done").tap();
    EXPECT_FALSE(sheet.findText("Invite to Desk"));

    sheet.findText("Bo").tap();
    ASSERT_TRUE(sheet.findText("Member Details"));
    EXPECT_TRUE(sheet.findText("Bo Ray"));
}

TEST_F(KivoMembersSheetTest, SharingTheInviteIsOfferedAndCountedOnlyWithALink) {
    FakeProfileAnalyticsClient profile;
    FakeSelfHostedAnalyticsClient selfHosted;
    Logger::setClients(&profile, &selfHosted);
    const auto forget = qScopeGuard([] { Logger::setClients(nullptr, nullptr); });
    FakePasteboard pasteboard;

    source_->linkHost.clear();
    auto& unset = open();
    EXPECT_TRUE(unset.findText(QString::fromUtf8(kNoInviteLinkText)));
    EXPECT_FALSE(unset.findLabel("QR code")) << "no button that could share nothing";
    EXPECT_FALSE(unset.findText("Invite members"));
    EXPECT_TRUE(unset.findText("Bo")) << "the people are still shown";
    EXPECT_TRUE(profile.events().empty());

    source_->linkHost = QStringLiteral("join.example");
    auto& set = open();
    EXPECT_FALSE(set.findText(QString::fromUtf8(kNoInviteLinkText)));
    set.findText("Invite members").tap();
    EXPECT_EQ(pasteboard.string(), QStringLiteral("https://join.example/s/i?id=K1"));
    EXPECT_EQ(eventNames(profile.events()), std::vector<QString>{QStringLiteral("kivoInviteShared")});
}

TEST_F(KivoMembersSheetTest, TheRefreshButtonWaitsForTheRefresh) {
    auto& sheet = open();
    sheet.findLabel("Refresh members").tap();
    EXPECT_EQ(source_->refreshes, (std::vector<bool>{true, true}));
    EXPECT_FALSE(sheet.findLabel("Refreshing").isEnabled());
    source_->pendingDone();
    sheet.update();
    EXPECT_TRUE(sheet.findLabel("Refresh members"));
}

// Signed out, the sheet offers the sign-in panel; on a copy where no one can sign in it offers nothing that must
// fail and says why.
TEST_F(KivoMembersSheetTest, SignedOutTheSheetOffersSigningInOnlyWhereItCanWork) {
    freshSource();
    source_->user.reset();
    auto& sheet = open();
    sheet.findLabel("Sign in").tap();
    EXPECT_TRUE(sheet.findLabel("Signed in").exists()) << "the panel is up";

    freshSource();
    source_->user.reset();
    source_->unavailableReason = QStringLiteral("Signing in is not available: no cloud project is set up.");
    auto& unavailable = open();
    EXPECT_TRUE(unavailable.findText("Sign in to share this kivo with your other devices."));
    EXPECT_FALSE(unavailable.findLabel("Sign in").exists());
    EXPECT_EQ(unavailable.findId(QStringLiteral("signInUnavailable")).text(), *source_->unavailableReason);
}

TEST_F(KivoMembersSheetTest, NotesInsteadOfPeople) {
    struct Case {
        const char* name;
        std::function<void(FakeMembersSource&)> setUp;
        const char* text;
    };
    const Case cases[] = {
        {"signed out", [](FakeMembersSource& s) { s.user.reset(); }, "Sign in to share this kivo with your other devices."},
        {"no cloud user yet", [](FakeMembersSource& s) { s.user = QString(); },
         "Sign in to share this kivo with your other devices."},
        {"kept on this computer", [](FakeMembersSource& s) { s.stored->cloudDocId.reset(); },
         "This kivo is only on this computer."},
        {"public and away",
         [](FakeMembersSource& s) {
             s.stored->publicMode = true;
             s.statuses[QStringLiteral("a")] = DeviceStatusValue::outside;
         },
         "Members are only visible when you're at the kivo location."},
        {"a failed push", [](FakeMembersSource& s) { s.pending = true; },
         "Changes are saved on this computer and will sync when you're back online."},
    };
    for (const Case& c : cases) {
        freshSource();
        c.setUp(*source_);
        auto& sheet = open();
        EXPECT_TRUE(sheet.findText(c.text)) << c.name;
    }
    // Public mode at the location: only the people there.
    freshSource();
    source_->stored->publicMode = true;
    auto& sheet = open();
    EXPECT_TRUE(sheet.findText("Ann (You)"));
    EXPECT_FALSE(sheet.findText("Bo"));
}

}  // namespace
}  // namespace plumloft
