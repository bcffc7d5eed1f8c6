#include "PlumLoft/kivo-members-ui/kivo_detail_members.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

KivoMemberDisplay detailDevice(const char* id, const char* user, const char* name, const char* platform = "ios",
                               bool owner = false, bool thisDevice = false) {
    return {QString::fromLatin1(id),
            QString::fromLatin1(user),
            QString::fromUtf8(name),
            QStringLiteral("Device ") + QString::fromLatin1(id),
            QString::fromLatin1(platform),
            owner,
            thisDevice};
}

QStringList namesOf(const std::vector<KivoDetailMemberGroup>& groups) {
    QStringList names;
    for (const KivoDetailMemberGroup& group : groups) {
        names << group.personName;
    }
    return names;
}

TEST(KivoDetailMemberGroupsTest, PeopleAreOrderedOwnerThenThisPersonThenByName) {
    struct Case {
        const char* what;
        std::vector<KivoMemberDisplay> members;
        QStringList expected;
    };
    const Case cases[] = {
        {"an owner before a member, whatever the names",
         {detailDevice("1", "A", "Ann"), detailDevice("2", "Z", "Zed", "ios", true)},
         {"Zed", "Ann"}},
        {"among members, the one with this computer first",
         {detailDevice("1", "A", "Ann"), detailDevice("2", "B", "Bo", "macos", false, true)},
         {"Bo", "Ann"}},
        {"otherwise by name, upper case before lower case",
         {detailDevice("1", "a", "adam"), detailDevice("2", "Z", "Zoe"), detailDevice("3", "B", "Bea")},
         {"Bea", "Zoe", "adam"}},
        {"a name typed decomposed sorts as its composed form",
         {detailDevice("1", "E", "E\xcc\x81mile"), detailDevice("2", "F", "Fay")},
         {"Fay", "\xc3\x89mile"}},
    };
    for (const Case& c : cases) {
        QStringList names = namesOf(kivoDetailMemberGroups(c.members));
        for (QString& name : names) {
            name = name.normalized(QString::NormalizationForm_C);
        }
        EXPECT_EQ(names, c.expected) << c.what;
    }
}

TEST(KivoDetailMemberGroupsTest, DevicesOfOnePersonMakeOneGroupInTheCloudsOrder) {
    const auto groups = kivoDetailMemberGroups(
        {detailDevice("p1", "A", "Ann"), detailDevice("m1", "B", "Bo"), detailDevice("p2", "A", "Ann L"),
         detailDevice("m2", "A", "Ann", "macos", false, true), detailDevice("o1", "C", "Cy", "ios", true)});
    ASSERT_EQ(groups.size(), 3u) << "three people, five devices";
    EXPECT_EQ(groups[0].id, QStringLiteral("C"));
    EXPECT_TRUE(groups[0].isOwner);
    const KivoDetailMemberGroup& ann = groups[1];
    EXPECT_EQ(ann.personName, QStringLiteral("Ann")) << "the first device names the person";
    EXPECT_TRUE(ann.isThisPerson);
    EXPECT_FALSE(ann.isOwner);
    ASSERT_EQ(ann.devices.size(), 3u);
    EXPECT_EQ(ann.devices[0].id, QStringLiteral("p1"));
    EXPECT_EQ(ann.devices[1].id, QStringLiteral("p2"));
    EXPECT_EQ(ann.devices[2].id, QStringLiteral("m2"));
    EXPECT_TRUE(kivoDetailMemberGroups({}).empty());
}

TEST(KivoDetailMemberGroupsTest, DeviceTexts) {
    EXPECT_EQ(kivoDeviceSymbolName(QStringLiteral("ios")), QStringLiteral("iphone"));
    EXPECT_EQ(kivoDeviceSymbolName(QStringLiteral("macos")), QStringLiteral("laptopcomputer"));
    EXPECT_EQ(kivoDeviceSymbolName(QString()), QStringLiteral("candybarphone"));
    EXPECT_EQ(kivoDeviceSymbolName(QStringLiteral("android")), QStringLiteral("candybarphone"));
    EXPECT_EQ(kivoDeviceCountText(1), QStringLiteral("1 device"));
    EXPECT_EQ(kivoDeviceCountText(2), QStringLiteral("2 devices"));
}

// The card as a page holds it: the expanded people are the host's state.
class CardHost : public viewkit::Component {
public:
    CardHost(KivoDetailMembersInput input, std::function<void()> onInvite)
        : input_(std::move(input)), onInvite_(std::move(onInvite)) {}
    viewkit::View body() override {
        static const AppConfig theme;
        KivoDetailMembersInput input = input_;
        input.expandedUserIds = *expanded_;
        input.toggleExpanded = [expanded = expanded_.binding()](const QString& id) {
            std::set<QString> ids = expanded.get();
            if (!ids.erase(id)) {
                ids.insert(id);
            }
            expanded.set(std::move(ids));
        };
        input.onInvite = onInvite_;
        return KivoDetailMembersCard(theme, input)
            .padding(12)
            .frame({.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity, .alignment = viewkit::Alignment::top()})
            .background(*theme.mainThemeBackgroundColor);
    }

private:
    KivoDetailMembersInput input_;
    std::function<void()> onInvite_;
    viewkit::State<std::set<QString>> expanded_{this};
};

class KivoDetailMembersCardTest : public testing::KivoScreenTest {
protected:
    HeadlessHost& show(KivoDetailMembersInput input) {
        host_ = std::make_unique<HeadlessHost>(
            [this, input] { return viewkit::Make<CardHost>(input, std::function<void()>([this] { ++invites_; })); },
            QSizeF(404, 300), plumloft::testing::appEnvironment());
        host_->update();
        return *host_;
    }
    static Kivo synced() {
        Kivo kivo = testing::makeKivo();
        kivo.cloudDocId = QStringLiteral("doc");
        return kivo;
    }

    std::unique_ptr<HeadlessHost> host_;
    int invites_ = 0;
};

TEST_F(KivoDetailMembersCardTest, WithoutMembersTheCardSaysWhy) {
    struct Case {
        bool synced;
        bool invite;
        const char* text;
    };
    for (const Case& c : {Case{false, false, "Sign in to share this Kivo with your other devices."},
                          Case{true, true, "Just this device so far."}}) {
        HeadlessHost& host = show({c.synced ? synced() : testing::makeKivo()});
        EXPECT_TRUE(host.findText(QStringLiteral("MEMBERS")));
        EXPECT_TRUE(host.findText(QString::fromLatin1(c.text)));
        EXPECT_EQ(bool(host.findLabel(QStringLiteral("Invite"))), c.invite);
    }
    host_->findLabel(QStringLiteral("Invite")).tap();
    EXPECT_EQ(invites_, 1);
}

TEST_F(KivoDetailMembersCardTest, NotesShowOneAtATime) {
    const QString pending = QStringLiteral("Changes are saved on this computer and will sync when you're back online.");
    const QString owners = QStringLiteral("Zone, range and schedule are the owner's; edits here stay on this computer.");
    Kivo notOwned = synced();
    notOwned.isCloudOwner = false;
    struct Case {
        Kivo kivo;
        bool pending;
        bool showsPending;
        bool showsOwners;
    };
    for (const Case& c :
         {Case{notOwned, true, true, false}, Case{notOwned, false, false, true}, Case{synced(), false, false, false}}) {
        KivoDetailMembersInput input{c.kivo};
        input.isPendingSync = c.pending;
        HeadlessHost& host = show(input);
        EXPECT_EQ(bool(host.findText(pending)), c.showsPending);
        EXPECT_EQ(bool(host.findText(owners)), c.showsOwners);
    }
}

TEST_F(KivoDetailMembersCardTest, PeopleOpenOntoTheirDevices) {
    KivoDetailMembersInput input{synced()};
    input.members = {detailDevice("p1", "A", "Ann Lee", "ios"), detailDevice("m1", "A", "Ann Lee", "macos", false, true),
                     detailDevice("o1", "B", "Bo Ray", "ios", true), detailDevice("x1", "C", "Cy", "")};
    input.isBusy = true;
    HeadlessHost& host = show(input);
    EXPECT_TRUE(host.findText(QStringLiteral("MEMBERS  3"))) << "people, not devices";
    EXPECT_TRUE(host.findId(QStringLiteral("kivoDetail.membersBusy")));
    EXPECT_TRUE(host.findText(QStringLiteral("Owner")));
    EXPECT_TRUE(host.findText(QStringLiteral("2 devices")));
    EXPECT_TRUE(host.findText(QStringLiteral("This computer"))) << "on Ann's collapsed row";
    expectGolden(host, __FILE__, "detail_members_card");

    host.findLabel(QStringLiteral("Ann Lee")).tap();
    host.update();
    EXPECT_TRUE(host.findText(QStringLiteral("Device m1")));
    EXPECT_TRUE(host.findText(QStringLiteral("Device p1")));
    EXPECT_EQ(host.findAll(viewkit::testing::Query::text(QStringLiteral("This computer"))).size(), 1u) << "moved to the device";

    host.findLabel(QStringLiteral("Ann Lee")).tap();
    host.update();
    EXPECT_FALSE(host.findText(QStringLiteral("Device m1")));
}

}  // namespace
}  // namespace plumloft
