#include "shared-core/content_rule_list_builder.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(ContentRuleListBuilderTest, FingerprintIsFnv1aWithSeparators) {
    struct Case {
        std::vector<QString> texts;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "cbf29ce484222325"},          {{"+img"}, "f5aea1c0d03a459a"},
        {{"abc"}, "fc17c483ee0763bc"},     {{""}, "af63d24c8601db8e"},
        {{"a", "bc"}, "cb31b5381b2a17ab"}, {{"ab", "c"}, "ab11b2f87ef04a1"},  // fifteen digits: no leading zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentRuleListBuilder::fingerprint(c.texts), c.expected);
    }
}

TEST(ContentRuleListBuilderTest, RulesJsonIsSortedCompactAndEscaped) {
    SocialSiteRulePack pack;
    EXPECT_FALSE(ContentRuleListBuilder::rulesJSON(pack).has_value());

    pack.urlBlock = {"https?://[^/]+/reels?/", "https?://[^/]+/reels?/"};
    pack.blocksImages = true;
    EXPECT_EQ(ContentRuleListBuilder::rulesJSON(pack).value(),
              R"([{"action":{"type":"block"},"trigger":{"url-filter":"https?:\/\/[^\/]+\/reels?\/"}},)"
              R"({"action":{"type":"block"},"trigger":{"url-filter":"https?:\/\/[^\/]+\/reels?\/"}},)"
              R"({"action":{"type":"block"},"trigger":{"resource-type":["image"],"url-filter":".*"}}])");

    SocialSiteRulePack imagesOnly;
    imagesOnly.blocksImages = true;
    EXPECT_EQ(ContentRuleListBuilder::rulesJSON(imagesOnly).value(),
              R"([{"action":{"type":"block"},"trigger":{"resource-type":["image"],"url-filter":".*"}}])");
}

TEST(ContentRuleListBuilderTest, IdentifierChangesWithEveryRuleInputOnly) {
    SocialSiteRulePack pack;
    pack.id = "x";
    pack.packVersion = 3;
    EXPECT_EQ(ContentRuleListBuilder::ruleListIdentifier(pack), "pl-rules-x-v3-cbf29ce484222325");
    pack.packVersion = -2;
    EXPECT_EQ(ContentRuleListBuilder::ruleListIdentifier(pack), "pl-rules-x-v-2-cbf29ce484222325");

    SocialSiteRulePack images = pack;
    images.blocksImages = true;
    EXPECT_EQ(ContentRuleListBuilder::ruleListIdentifier(images), "pl-rules-x-v-2-f5aea1c0d03a459a");

    SocialSiteRulePack styled = pack;
    styled.cssHide = {"nav"};
    styled.displayName = "X";
    EXPECT_EQ(ContentRuleListBuilder::ruleListIdentifier(styled), ContentRuleListBuilder::ruleListIdentifier(pack));

    SocialSiteRulePack blocked = pack;
    blocked.urlBlock = {"a", "bc"};
    SocialSiteRulePack regrouped = pack;
    regrouped.urlBlock = {"ab", "c"};
    EXPECT_NE(ContentRuleListBuilder::ruleListIdentifier(blocked), ContentRuleListBuilder::ruleListIdentifier(regrouped));
}

}  // namespace
}  // namespace plumloft
