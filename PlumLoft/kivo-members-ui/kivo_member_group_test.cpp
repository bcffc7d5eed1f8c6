#include "PlumLoft/kivo-members-ui/kivo_member_group.h"

#include <gtest/gtest.h>

#include <map>

#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

KivoMemberDisplay device(const char* id, const char* user, const char* name, bool owner = false, bool thisDevice = false) {
    return {QString::fromLatin1(id),
            QString::fromLatin1(user),
            QString::fromUtf8(name),
            QStringLiteral("Phone"),
            QStringLiteral("ios"),
            owner,
            thisDevice};
}

std::vector<QString> userIds(const std::vector<KivoMemberGroup>& groups) {
    std::vector<QString> out;
    for (const auto& group : groups) {
        out.push_back(group.id);
    }
    return out;
}

TEST(KivoMemberGroupTest, DevicesGroupIntoPeople) {
    EXPECT_TRUE(memberGroups({}, QStringLiteral("A")).empty());

    const auto groups = memberGroups(
        {device("A-mac", "A", "Ann Lee"), device("B-phone", "B", "Bo Ray"), device("A-phone", "A", "Ann L.")}, std::nullopt);
    ASSERT_EQ(userIds(groups), (std::vector<QString>{"A", "B"}));
    EXPECT_EQ(groups[0].personName, QStringLiteral("Ann Lee"));
    ASSERT_EQ(groups[0].devices.size(), 2u);
    EXPECT_EQ(groups[0].devices[0].id, QStringLiteral("A-mac"));
    EXPECT_EQ(groups[0].devices[1].id, QStringLiteral("A-phone"));
    EXPECT_EQ(makeMemberGroup(QStringLiteral("X"), {}, std::nullopt).personName, QStringLiteral("Member"));
}

TEST(KivoMemberGroupTest, Order) {
    struct Case {
        const char* name;
        std::vector<KivoMemberDisplay> entries;
        std::optional<QString> signedIn;
        std::vector<QString> order;
    };
    const Case cases[] = {
        {"this Mac's person before the owner",
         {device("a", "A", "Ann", true), device("b", "B", "Bo", false, true)},
         std::nullopt,
         {"B", "A"}},
        {"signed in without this Mac's entry",
         {device("a", "A", "Ann"), device("b", "B", "Bo", true)},
         QStringLiteral("A"),
         {"A", "B"}},
        {"signed out: only this Mac's entry counts",
         {device("a", "A", "Ann"), device("b", "B", "Bo", true)},
         std::nullopt,
         {"B", "A"}},
        {"owners first, then by scalar value",
         {device("z", "Z", "Zoe"), device("o", "O", "ann", true), device("p", "P", "Zed", true)},
         std::nullopt,
         {"P", "O", "Z"}},
        {"a composed and a decomposed name sort together",
         {device("1", "U1", "E\u0301mile"), device("2", "U2", "F"), device("3", "U3", "\u00c9mile")},
         std::nullopt,
         {"U2", "U1", "U3"}},
        {"ties by user id",
         {device("2", "U2", "Sam"), device("1", "U1", "Sam"), device("3", "U0", "Sam")},
         std::nullopt,
         {"U0", "U1", "U2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(userIds(memberGroups(c.entries, c.signedIn)), c.order) << c.name;
    }
}

TEST(KivoMemberGroupTest, NamesAndInitials) {
    struct Case {
        const char* name;
        const char* firstName;
        const char* initials;
    };
    const Case cases[] = {
        {"Ann Marie Lee", "Ann", "AM"},
        {"Ann ", "Ann", "A"},
        {"Member", "Member", "M"},
        {"ann lee", "ann", "al"},
        {"", "", "?"},
        {"   ", "   ", "?"},
        {"\U0001F469\u200D\U0001F4BB Dev", "\U0001F469\u200D\U0001F4BB", "\U0001F469\u200D\U0001F4BBD"},
        {"E\u0301mile Zola", "E\u0301mile", "E\u0301Z"},
    };
    for (const Case& c : cases) {
        KivoMemberGroup group;
        group.personName = QString::fromUtf8(c.name);
        EXPECT_EQ(group.firstName(), QString::fromUtf8(c.firstName)) << c.name;
        EXPECT_EQ(group.initials(), QString::fromUtf8(c.initials)) << c.name;
    }
    EXPECT_EQ(deviceCountText(1), QStringLiteral("1 device"));
    EXPECT_EQ(deviceCountText(3), QStringLiteral("3 devices"));
    EXPECT_EQ(distinctMemberCount({device("a1", "A", "Ann"), device("a2", "A", "Ann"), device("b", "B", "Bo")}), 2);
}

TEST(KivoMemberGroupTest, PresenceVisibilityAndPositionTexts) {
    using V = DeviceStatusValue;
    const std::map<QString, V> reports = {{"a-phone", V::inside},
                                          {"b-phone", V::outside},
                                          {"c-phone", V::bluetoothDisabled},
                                          {"d-in", V::inside},
                                          {"d-out", V::outside}};
    const KivoDeviceStatusLookup status = [&](const QString& id) -> std::optional<V> {
        const auto it = reports.find(id);
        return it == reports.end() ? std::nullopt : std::optional(it->second);
    };
    const auto groups = memberGroups({device("a-phone", "A", "Ann"), device("b-phone", "B", "Bo"), device("c-phone", "C", "Cy"),
                                      device("d-in", "D", "Di"), device("d-out", "D", "Di"), device("e-phone", "E", "Ed")},
                                     std::nullopt);
    ASSERT_EQ(userIds(groups), (std::vector<QString>{"A", "B", "C", "D", "E"}));

    struct Case {
        const char* name;
        const char* mode;
        bool publicMode;
        bool blockingActive;
        std::vector<QString> visible;
    };
    const Case cases[] = {
        {"private: everyone", "inside", false, true, {"A", "B", "C", "D", "E"}},
        {"public inside: those inside", "inside", true, true, {"A", "D"}},
        {"public outside: those away", "outside", true, true, {"B", "C", "D"}},
        {"public, off schedule: nobody", "inside", true, false, {}},
    };
    for (const Case& c : cases) {
        Kivo kivo = testing::makeKivo();
        kivo.modeRaw = QString::fromLatin1(c.mode);
        kivo.publicMode = c.publicMode;
        EXPECT_EQ(userIds(visibleGroups(groups, kivo, c.blockingActive, status)), c.visible) << c.name;
    }

    Kivo kivo = testing::makeKivo();
    const std::vector<std::optional<QString>> texts = {QStringLiteral("Inside"), QStringLiteral("Outside"),
                                                       QStringLiteral("\u2014"), QStringLiteral("Inside"),
                                                       QStringLiteral("\u2014")};
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(positionText(groups[i], kivo, true, status), texts[i]) << groups[i].id.toStdString();
        EXPECT_EQ(positionText(groups[i], kivo, false, status), std::nullopt);
    }
    kivo.isDisabled = true;
    EXPECT_EQ(positionText(groups[0], kivo, true, status), std::nullopt);
}

}  // namespace
}  // namespace plumloft
