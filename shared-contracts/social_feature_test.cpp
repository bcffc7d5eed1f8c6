#include "shared-contracts/social_feature.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "shared-contracts/social_difficulty_level.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

QJsonObject parseObject(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(SocialFeatureTest, EmptyObjectsDecodeToDefaults) {
    const auto feature = SocialFeature::fromJson(parseObject("{}"));
    ASSERT_TRUE(feature);
    EXPECT_EQ(*feature, SocialFeature{});
    EXPECT_EQ(feature->tier, "optional");
    EXPECT_FALSE(feature->entryOverride.has_value());

    const auto nullTier = SocialFeature::fromJson(parseObject(R"({"tier": null})"));
    ASSERT_TRUE(nullTier);
    EXPECT_EQ(nullTier->tier, "optional");

    const auto level = SocialDifficultyLevel::fromJson(parseObject("{}"));
    ASSERT_TRUE(level);
    EXPECT_EQ(*level, SocialDifficultyLevel{});
}

TEST(SocialFeatureTest, TierTestsAreExact) {
    struct Case {
        const char* tier;
        bool locked;
        bool recommended;
    };
    const Case cases[] = {
        {"locked", true, false},      {"Locked", false, false},   {" locked", false, false},
        {"recommended", false, true}, {"optional", false, false}, {"gold", false, false},
    };
    for (const Case& c : cases) {
        SocialFeature feature;
        feature.tier = c.tier;
        EXPECT_EQ(feature.isLocked(), c.locked) << c.tier;
        EXPECT_EQ(feature.isRecommended(), c.recommended) << c.tier;
        // Any tier text survives a round trip unchanged.
        EXPECT_EQ(SocialFeature::fromJson(feature.toJson().toQJsonValue().toObject())->tier, c.tier);
    }
}

TEST(SocialFeatureTest, WritesKeysInKeyOrderWithAnEmptyOverridePresent) {
    SocialFeature feature;
    feature.entryOverride = QString("");
    const OrderedJson json = feature.toJson();
    const std::vector<QString> expected = {"id",        "label",         "tier",          "cssHide",         "jsFeatures",
                                           "grayscale", "entryOverride", "extraUrlBlock", "blocksImages",    "overlayGuards",
                                           "shadows",   "withholds",     "cssRaw",        "guardAllowExtra", "guardGraceExtra"};
    EXPECT_EQ(json.keys(), expected);
    const auto back = SocialFeature::fromJson(json.toQJsonValue().toObject());
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->entryOverride.has_value());
    EXPECT_TRUE(back->entryOverride->isEmpty());

    feature.entryOverride.reset();
    EXPECT_EQ(feature.toJson().find("entryOverride"), nullptr);
}

}  // namespace
}  // namespace plumloft
