#include "shared-core/social_feature_resolver.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

using FeatureIDSet = SocialFeatureResolver::FeatureIDSet;

SocialFeature feature(const QString& id, const QString& tier = SocialFeature::optionalTier) {
    SocialFeature f;
    f.id = id;
    f.tier = tier;
    f.cssHide = {id + QStringLiteral("-css")};
    return f;
}

std::vector<QString> ids(const std::vector<SocialFeature>& features) {
    std::vector<QString> out;
    for (const auto& f : features) {
        out.push_back(f.id);
    }
    return out;
}

TEST(SocialFeatureResolverTest, LockedFeaturesAlwaysApplyAndUnknownIdsDoNothing) {
    SocialSiteRulePack pack;
    pack.features = {feature("lock", SocialFeature::lockedTier), feature("opt")};
    EXPECT_EQ(ids(SocialFeatureResolver::activeFeatures(pack, {})), std::vector<QString>{"lock"});
    EXPECT_EQ(ids(SocialFeatureResolver::activeFeatures(pack, {"nope", "opt"})), (std::vector<QString>{"lock", "opt"}));
    EXPECT_TRUE(SocialFeatureResolver::isFeatureOn(pack.features[0], {}));
    EXPECT_FALSE(SocialFeatureResolver::isFeatureOn(pack.features[1], {"Opt"}));
}

TEST(SocialFeatureResolverTest, OnlyTheLastEntryOverrideSurvivesAndTheLosersDropWhole) {
    SocialSiteRulePack pack;
    pack.entryURL = "https://site/";
    auto first = feature("first");
    first.entryOverride = "https://site/first";
    auto second = feature("second");
    second.entryOverride = "";  // empty still counts as an override
    pack.features = {first, feature("plain"), second};
    const auto effective = SocialFeatureResolver::effectivePack(pack, {"first", "plain", "second"});
    EXPECT_EQ(effective.entryURL, "");
    EXPECT_EQ(effective.cssHide, (std::vector<QString>{"plain-css", "second-css"}));
    EXPECT_EQ(ids(SocialFeatureResolver::activeFeatures(pack, {"first", "plain"})), (std::vector<QString>{"first", "plain"}));
}

TEST(SocialFeatureResolverTest, WithholdingBeatsChoiceAndShadowsAreOneLevelDeep) {
    auto a = feature("a");
    a.withholds = {"b", "lock", "ov"};
    a.shadows = {"c"};
    auto c = feature("c");
    c.shadows = {"d"};  // c is only shadowed, so its own shadows do nothing
    auto ov = feature("ov");
    ov.entryOverride = "https://o/";
    auto shadowedOverride = feature("e");
    shadowedOverride.entryOverride = "https://e/";
    a.shadows.push_back("e");
    SocialSiteRulePack pack;
    pack.features = {feature("lock", SocialFeature::lockedTier), a, feature("b"), c, feature("d"), ov, shadowedOverride};

    const FeatureIDSet enabled = {"a", "b", "ov"};
    EXPECT_EQ(SocialFeatureResolver::withheldFeatureIDs(pack, enabled), FeatureIDSet{"b"});
    EXPECT_EQ(SocialFeatureResolver::shadowedFeatureIDs(pack, enabled), (FeatureIDSet{"c", "e"}));
    EXPECT_EQ(ids(SocialFeatureResolver::activeFeatures(pack, enabled)), (std::vector<QString>{"lock", "a", "c", "ov"}));
}

TEST(SocialFeatureResolverTest, EffectivePackMergesInFeatureOrder) {
    SocialSiteRulePack pack;
    pack.entryURL = "https://site/";
    pack.cssHide = {"base"};
    pack.cssRaw = {"raw"};
    pack.jsFeatures = {"x", "y", "x"};
    pack.urlBlock = {"u"};
    pack.overlayGuards = {{"m0", "lock", false, "", ""}};
    auto a = feature("a");
    a.jsFeatures = {"y", "z"};
    a.extraUrlBlock = {"u", "v"};
    a.cssRaw = {"raw"};
    a.grayscale = true;
    a.overlayGuards = {{"m1", "lock", false, "", ""}};
    auto b = feature("b");
    b.blocksImages = true;
    pack.features = {a, b};

    const auto effective = SocialFeatureResolver::effectivePack(pack, {"a", "b"});
    EXPECT_EQ(effective.cssHide, (std::vector<QString>{"base", "a-css", "b-css"}));
    EXPECT_EQ(effective.cssRaw, (std::vector<QString>{"raw", "raw"}));
    EXPECT_EQ(effective.jsFeatures, (std::vector<QString>{"x", "y", "z"}));
    EXPECT_EQ(effective.urlBlock, (std::vector<QString>{"u", "u", "v"}));
    EXPECT_TRUE(effective.grayscale);
    EXPECT_TRUE(effective.blocksImages);
    EXPECT_EQ(effective.overlayGuards.size(), 2u);
    EXPECT_EQ(effective.entryURL, "https://site/");
    EXPECT_EQ(effective.features, pack.features);

    // Without features only the pack's own repeated behaviours go.
    SocialSiteRulePack bare = pack;
    bare.features.clear();
    auto expected = bare;
    expected.jsFeatures = {"x", "y"};
    EXPECT_EQ(SocialFeatureResolver::effectivePack(bare, {"a"}), expected);
}

TEST(SocialFeatureResolverTest, DefaultsAndMatchingLevels) {
    SocialSiteRulePack pack;
    pack.features = {feature("lock", SocialFeature::lockedTier), feature("rec", SocialFeature::recommendedTier), feature("opt")};
    EXPECT_EQ(SocialFeatureResolver::defaultFeatureIDs(pack), FeatureIDSet{"rec"});

    pack.difficultyLevels = {
        {"empty", "", "", {"lock", "ghost"}}, {"hard", "", "", {"opt", "rec", "lock"}}, {"hard2", "", "", {"rec", "opt"}}};
    EXPECT_EQ(SocialFeatureResolver::defaultFeatureIDs(pack), FeatureIDSet{});
    EXPECT_EQ(SocialFeatureResolver::levelFeatureIDs(pack.difficultyLevels[1], pack), (FeatureIDSet{"opt", "rec"}));
    EXPECT_EQ(SocialFeatureResolver::matchingLevel(pack, {"rec", "opt", "lock"})->id, "hard");
    EXPECT_EQ(SocialFeatureResolver::matchingLevel(pack, {"lock", "ghost"})->id, "empty");
    EXPECT_FALSE(SocialFeatureResolver::matchingLevel(pack, {"rec"}).has_value());
}

}  // namespace
}  // namespace plumloft
