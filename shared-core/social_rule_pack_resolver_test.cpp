#include "shared-core/social_rule_pack_resolver.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

SocialSiteRulePack pack(const QString& id, qint64 version, const QString& displayName = {}) {
    SocialSiteRulePack p;
    p.id = id;
    p.packVersion = version;
    p.enabled = true;
    p.entryURL = QStringLiteral("https://www.example.com/");
    p.allowedHosts = {QStringLiteral("example.com")};
    p.displayName = displayName;
    return p;
}

SocialRulePacksConfig packsConfig(std::vector<SocialSiteRulePack> packs) {
    SocialRulePacksConfig c;
    c.packs = std::move(packs);
    return c;
}

std::vector<QString> names(const std::vector<SocialSiteRulePack>& packs) {
    std::vector<QString> out;
    for (const auto& p : packs) {
        out.push_back(p.id + QLatin1Char('/') + p.displayName);
    }
    return out;
}

TEST(SocialRulePackResolverTest, HigherVersionWinsAndTiesFollowPosition) {
    struct Case {
        const char* name;
        std::vector<SocialSiteRulePack> base;
        std::vector<SocialSiteRulePack> override;
        const char* winner;
    };
    const Case cases[] = {
        {"two base packs tie: the earlier", {pack("x", 1, "b1"), pack("x", 1, "b2")}, {}, "x/b1"},
        {"base against override tie: override", {pack("x", 1, "b")}, {pack("x", 1, "o")}, "x/o"},
        {"two override packs tie: the later", {}, {pack("x", 1, "o1"), pack("x", 1, "o2")}, "x/o2"},
        {"higher base beats override", {pack("x", 5, "b")}, {pack("x", 4, "o")}, "x/b"},
        {"later higher base pack wins", {pack("x", 1, "b1"), pack("x", 2, "b2")}, {}, "x/b2"},
        {"negative is below zero", {pack("x", 0, "b")}, {pack("x", -1, "o")}, "x/b"},
    };
    for (const Case& c : cases) {
        const auto result = SocialRulePackResolver::resolve(packsConfig(c.base), packsConfig(c.override));
        EXPECT_EQ(names(result), std::vector<QString>{QString::fromUtf8(c.winner)}) << c.name;
    }
}

TEST(SocialRulePackResolverTest, UnusablePacksNeverTakePart) {
    auto emptyId = pack("", 9);
    auto noHosts = pack("x", 9, "noHosts");
    noHosts.allowedHosts.clear();
    auto badUrl = pack("x", 9, "badUrl");
    badUrl.entryURL = QStringLiteral("https://exa mple.com/");
    auto pathOnly = pack("x", 9, "pathOnly");
    pathOnly.entryURL = QStringLiteral("/home");
    auto noAuthority = pack("x", 9, "noAuthority");
    noAuthority.entryURL = QStringLiteral("mailto:someone@example.com");
    auto emptyHostEntry = pack("y", 1, "emptyHostEntry");
    emptyHostEntry.allowedHosts = {QString()};

    const auto result = SocialRulePackResolver::resolve(
        packsConfig({pack("x", 5, "base")}), packsConfig({emptyId, noHosts, badUrl, pathOnly, noAuthority, emptyHostEntry}));
    EXPECT_EQ(names(result), (std::vector<QString>{"x/base", "y/emptyHostEntry"}));

    EXPECT_TRUE(SocialRulePackResolver::resolve(std::nullopt, std::nullopt).empty());
    EXPECT_TRUE(SocialRulePackResolver::resolve(packsConfig({noHosts}), std::nullopt).empty());
}

TEST(SocialRulePackResolverTest, SortsByIdScalarsAndMergesCanonicalEquivalents) {
    const auto result = SocialRulePackResolver::resolve(
        packsConfig({pack("b", 1), pack("a", 1), pack(QString::fromUtf8("caf\xc3\xa9"), 1, "composed")}),
        packsConfig({pack("A", 1), pack(QString::fromUtf8("cafe\xcc\x81"), 1, "decomposed")}));
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0].id, "A");
    EXPECT_EQ(result[1].id, "a");
    EXPECT_EQ(result[2].id, "b");
    EXPECT_EQ(result[3].displayName, "decomposed");
}

TEST(SocialRulePackResolverTest, DisabledOverrideReplacesEnabledBaseAndIsFilteredAfterwards) {
    auto disabled = pack("x", 4, "off");
    disabled.enabled = false;
    const auto resolved =
        SocialRulePackResolver::resolve(packsConfig({pack("x", 3, "on"), pack("y", 1)}), packsConfig({disabled}));
    EXPECT_EQ(names(resolved), (std::vector<QString>{"x/off", "y/"}));
    EXPECT_EQ(names(SocialRulePackResolver::enabledPacks(resolved)), std::vector<QString>{"y/"});
    EXPECT_TRUE(SocialRulePackResolver::enabledPacks({}).empty());
}

}  // namespace
}  // namespace plumloft
