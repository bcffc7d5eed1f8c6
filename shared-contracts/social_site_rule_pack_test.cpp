#include "shared-contracts/social_site_rule_pack.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "shared-contracts/social_rule_packs_config.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

std::optional<SocialRulePacksConfig> decodePack(const char* text, QString* error = nullptr) {
    return SocialRulePacksConfig::fromJsonText(QByteArray(text), error);
}

QJsonObject object(const OrderedJson& json) {
    return json.toQJsonValue().toObject();
}

TEST(SocialRulePacksConfigTest, EmptyDocumentAndEmptyPackGetTheirDefaults) {
    const auto empty = decodePack("{}");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->schemaVersion, 1);
    EXPECT_EQ(empty->configVersion, 0);
    EXPECT_TRUE(empty->packs.empty());

    const auto withNulls = decodePack(R"({"schemaVersion": null, "packs": [{}, {"packVersion": null, "accountURL": null}]})");
    ASSERT_TRUE(withNulls);
    EXPECT_EQ(withNulls->schemaVersion, 1);
    ASSERT_EQ(withNulls->packs.size(), 2u);
    EXPECT_EQ(withNulls->packs[0], SocialSiteRulePack{});
    EXPECT_EQ(withNulls->packs[1], SocialSiteRulePack{});
    EXPECT_FALSE(withNulls->packs[1].accountURL.has_value());
}

TEST(SocialRulePacksConfigTest, MalformedValuesFailTheWholeDocumentNamingThePath) {
    struct Case {
        const char* name;
        const char* json;
        const char* errorFragment;
    };
    const Case cases[] = {
        {"fractional integer", R"({"packs":[{"packVersion": 2.5}]})", "packs[0]"},
        {"text for a flag", R"({"packs":[{"enabled": "yes"}]})", "enabled"},
        {"text for a list", R"({"packs":[{"allowedHosts": "a.com"}]})", "allowedHosts"},
        {"null inside a list", R"({"packs":[{"allowedHosts": ["a.com", null]}]})", "allowedHosts"},
        {"null pack", R"({"packs":[null]})", "packs[0]"},
        {"object for a text", R"({"packs":[{"id": {}}]})", "id"},
        {"nested hint", R"({"packs":[{}, {"hints":[{"maxImpressions": "3"}]}]})", "packs[1]: hints[0]"},
        {"nested guard in a feature", R"({"packs":[{"features":[{"overlayGuards":[{"returnOnSwipe": 1}]}]}]})",
         "overlayGuards[0]"},
        {"level ids", R"({"packs":[{"difficultyLevels":[{"featureIDs": [1]}]}]})", "featureIDs"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(decodePack(c.json, &error).has_value()) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.errorFragment))) << c.name << ": " << error.toStdString();
    }
}

TEST(SocialRulePacksConfigTest, KeepsDuplicatesAndIgnoresUnknownKeys) {
    const auto config = decodePack(R"({"packs":[
        {"id":"ig","enabeld":true,"allowedHosts":["a","a"]},
        {"id":"ig","hints":[{"id":"h"},{"id":"h2","maxImpressions":0}],"overlayGuards":[{"marker":"m"}]}]})");
    ASSERT_TRUE(config);
    ASSERT_EQ(config->packs.size(), 2u);
    EXPECT_FALSE(config->packs[0].enabled);  // the misspelt key is ignored
    EXPECT_EQ(config->packs[0].allowedHosts, (std::vector<QString>{"a", "a"}));
    EXPECT_EQ(config->packs[1].hints[0].maxImpressions, 3);
    EXPECT_EQ(config->packs[1].hints[1].maxImpressions, 0);
    EXPECT_EQ(config->packs[1].overlayGuards[0].mode, SocialOverlayGuard::lockMode);
}

SocialSiteRulePack fullPack() {
    SocialSiteRulePack pack;
    pack.id = "ig";
    pack.packVersion = 7;
    pack.enabled = true;
    pack.displayName = "Instagram";
    pack.entryURL = "https://www.instagram.com/";
    pack.accountURL = "https://www.instagram.com/accounts/";
    pack.allowedHosts = {"instagram.com"};
    pack.followsExternalLinks = true;
    pack.userAgent = "UA";
    pack.pipEnabled = true;
    pack.prefersDesktopContentMode = true;
    pack.respectsBottomSafeArea = true;
    pack.backdropColorHex = "#000000";
    pack.urlBlock = {"/reels/"};
    pack.blocksImages = true;
    pack.urlRewrite = {{"a", "b"}};
    pack.copiedLinkRewrite = {{"c", "d"}};
    pack.cssHide = {"nav"};
    pack.cssRaw = {"a{}"};
    pack.grayscale = true;
    pack.jsFeatures = {"igHideFeed"};
    pack.canaries = {"main"};
    pack.hints = {{"h", "tip", "/direct", 2}};
    pack.overlayGuards = {{"[role=dialog]", "lock", true, "/p/", "Back"}};
    SocialFeature feature;
    feature.id = "f";
    feature.entryOverride = "";
    pack.features = {feature};
    pack.difficultyLevels = {{"easy", "Easy", "d", {"f"}}};
    return pack;
}

TEST(SocialSiteRulePackTest, EncodesInKeyOrderAndRoundTrips) {
    const SocialSiteRulePack pack = fullPack();
    const OrderedJson json = pack.toJson();
    const std::vector<QString> expectedKeys = {"id",
                                               "packVersion",
                                               "enabled",
                                               "displayName",
                                               "entryURL",
                                               "accountURL",
                                               "allowedHosts",
                                               "followsExternalLinks",
                                               "userAgent",
                                               "pipEnabled",
                                               "respectsBottomSafeArea",
                                               "backdropColorHex",
                                               "prefersDesktopContentMode",
                                               "urlBlock",
                                               "blocksImages",
                                               "urlRewrite",
                                               "copiedLinkRewrite",
                                               "cssHide",
                                               "cssRaw",
                                               "grayscale",
                                               "jsFeatures",
                                               "canaries",
                                               "hints",
                                               "overlayGuards",
                                               "features",
                                               "difficultyLevels"};
    EXPECT_EQ(json.keys(), expectedKeys);

    QString error;
    const auto back = SocialSiteRulePack::fromJson(object(json), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, pack);
}

TEST(SocialSiteRulePackTest, AbsentOptionalsAreLeftOutAndEmptyListsWritten) {
    SocialSiteRulePack pack;
    pack.hints = {{"h", "t", std::nullopt, 3}};
    const OrderedJson json = pack.toJson();
    for (const char* key : {"accountURL", "userAgent", "backdropColorHex"}) {
        EXPECT_EQ(json.find(key), nullptr) << key;
    }
    ASSERT_NE(json.find("allowedHosts"), nullptr);
    EXPECT_EQ(json.find("allowedHosts")->serialized().value(), QByteArray("[]"));
    EXPECT_EQ(json.find("hints")->elements()[0].find("pathPrefix"), nullptr);
}

TEST(SocialSiteRulePackTest, EqualityIsByCanonicalEquivalenceNotCase) {
    SocialSiteRulePack a;
    a.displayName = QString::fromUtf8("Caf\xc3\xa9");
    SocialSiteRulePack b;
    b.displayName = QString::fromUtf8("Cafe\xcc\x81");
    EXPECT_EQ(a, b);
    b.displayName = QString::fromUtf8("CAF\xc3\x89");
    EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace plumloft
