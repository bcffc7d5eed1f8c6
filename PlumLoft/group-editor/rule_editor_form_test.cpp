#include "PlumLoft/group-editor/rule_editor_form.h"

#include <gtest/gtest.h>

#include "PlumLoft/group-editor/group_editor_texts.h"
#include "PlumLoft/group-editor/rule_texts.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::texts;

TEST(RuleEditorFormTest, AddingStartsFromTheListMode) {
    for (const bool allowList : {false, true}) {
        SCOPED_TRACE(allowList);
        const RuleEditorForm form(std::nullopt, allowList);
        EXPECT_FALSE(form.isEditing());
        EXPECT_EQ(form.pattern, QString());
        EXPECT_EQ(form.ruleType, URLRuleType::contains);
        EXPECT_EQ(form.action, allowList ? RuleAction::allow : RuleAction::block);
        EXPECT_EQ(form.actionChoices().front(), form.action) << "the list mode's own action is offered first";
        EXPECT_EQ(form.typeChoices(), (std::vector<URLRuleType>{URLRuleType::contains, URLRuleType::specific}));
        EXPECT_TRUE(form.focusesPatternOnAppear());
        EXPECT_EQ(form.sheetTitle(), QStringLiteral("Advanced rule"));
        EXPECT_EQ(form.olderEditorTitle(), QStringLiteral("Add Advanced Rule"));
        EXPECT_FALSE(form.canSave());
        EXPECT_EQ(form.result(), std::nullopt);
    }
}

TEST(RuleEditorFormTest, PatternsAreTrimmedAndABlankOneCannotBeSaved) {
    RuleEditorForm form(std::nullopt, false);
    form.pattern = QStringLiteral(" \t\n ");
    EXPECT_FALSE(form.canSave());
    EXPECT_EQ(form.result(), std::nullopt);

    form.pattern = QStringLiteral("  Example.TEST/Path \n");
    form.ruleType = URLRuleType::specific;
    form.highPriority = true;
    ASSERT_TRUE(form.canSave());
    const auto rule = form.result();
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->pattern, QStringLiteral("Example.TEST/Path")) << "letters keep their case";
    EXPECT_EQ(rule->ruleType, URLRuleType::specific);
    EXPECT_EQ(rule->action, RuleAction::block);
    EXPECT_TRUE(rule->highPriority);
    EXPECT_FALSE(rule->id.isEmpty());
    EXPECT_NE(form.result()->id, rule->id) << "every result has a fresh id";
}

// A type the editors do not offer stays the rule's own unless the user picks another one.
TEST(RuleEditorFormTest, AnEditedRuleKeepsWhatTheUserDidNotTouch) {
    for (const URLRuleType stored : {URLRuleType::exact, URLRuleType::prefix, URLRuleType::suffix, URLRuleType::offWhitelist}) {
        SCOPED_TRACE(rawValue(stored).toStdString());
        const MatchedSiteInfo rule = MatchedSiteInfo::make(stored, QStringLiteral(" https://a.test/x "), RuleAction::allow, true);
        RuleEditorForm form(rule, false);
        EXPECT_EQ(form.ruleType, stored);
        EXPECT_EQ(form.typeChoices(), (std::vector<URLRuleType>{URLRuleType::contains, URLRuleType::specific, stored}));
        EXPECT_TRUE(form.isUntouched());
        EXPECT_FALSE(form.focusesPatternOnAppear());
        EXPECT_EQ(form.sheetTitle(), QStringLiteral("Edit rule"));
        EXPECT_EQ(form.olderEditorTitle(), QStringLiteral("Edit Rule"));

        const auto untouched = form.result();
        ASSERT_TRUE(untouched);
        EXPECT_TRUE(sameRuleContent(*untouched, rule)) << "not trimmed, not widened";

        form.ruleType = URLRuleType::contains;
        EXPECT_EQ(form.result()->ruleType, URLRuleType::contains);
        EXPECT_EQ(form.result()->pattern, QStringLiteral("https://a.test/x")) << "a touched form is trimmed";
        form.ruleType = stored;
        EXPECT_TRUE(form.isUntouched()) << "picking the stored type back is no change";
    }
    // The offered types are not repeated as extras.
    const RuleEditorForm specific(MatchedSiteInfo::make(URLRuleType::specific, QStringLiteral("a.test"), RuleAction::block),
                                  false);
    EXPECT_EQ(specific.typeChoices().size(), 2u);
}

TEST(RuleEditorFormTest, ExamplesFollowTheChosenType) {
    RuleEditorForm form(std::nullopt, false);
    EXPECT_EQ(form.typeExamples().size(), 2u);
    EXPECT_EQ(form.typeDescription(), QStringLiteral("Matches any URL containing this website or text."));
    EXPECT_TRUE(form.typeExampleNote().startsWith(QStringLiteral("Can match typical URL patterns like '")));
    form.ruleType = URLRuleType::specific;
    EXPECT_EQ(form.typeExamples().size(), 1u);
    EXPECT_EQ(form.typeExamples()[0].ruleType, URLRuleType::specific);
    EXPECT_EQ(form.typeDescription(), QStringLiteral("Matches the specific page without blocking the whole website."));
    EXPECT_TRUE(form.typeExampleNote().endsWith(QStringLiteral(" homepage while not matching subreddits and posts.")));
    // The note names the same host as the example.
    EXPECT_TRUE(form.typeExampleNote().contains(form.typeExamples()[0].pattern));
}

TEST(RuleTextsTest, LabelsOfEveryMatchType) {
    std::vector<QString> rows;
    std::vector<QString> choices;
    for (const URLRuleType type : kAllURLRuleTypes) {
        rows.push_back(RuleTexts::rowLabel(type));
        choices.push_back(RuleTexts::choiceLabel(type));
        EXPECT_FALSE(RuleTexts::ruleTypeDescription(type).isEmpty());
    }
    EXPECT_EQ(rows,
              texts({"Specific Page", "Website or Text Match", "Exact URL", "Starts With", "Ends With", "Any Site Not Allowed"}));
    EXPECT_EQ(choices,
              texts({"Specific page", "Website or text", "Exact URL", "Starts With", "Ends With", "Any Site Not Allowed"}));

    const MatchedSiteInfo allSites = RuleTexts::allSitesRule();
    EXPECT_EQ(allSites.pattern, QStringLiteral("All sites"));
    EXPECT_EQ(allSites.ruleType, URLRuleType::offWhitelist);
    EXPECT_EQ(allSites.action, RuleAction::block);
    EXPECT_FALSE(allSites.highPriority);
    EXPECT_EQ(RuleTexts::highPriorityExamples()[1].pattern, QStringLiteral("jobs"));
    EXPECT_TRUE(RuleTexts::highPriorityExamples()[1].highPriority);
    EXPECT_TRUE(RuleTexts::howRulesCombineExamples()[1].pattern.endsWith(QStringLiteral("/marketplace")));
}

TEST(RuleEditorFormTest, TheDuplicateCheckLooksAtPatternAndTypeOnly) {
    const std::vector<MatchedSiteInfo> rules = {
        MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("news.test"), RuleAction::allow, true),
        MatchedSiteInfo::make(URLRuleType::exact, QStringLiteral("shop.test"), RuleAction::block)};
    EXPECT_TRUE(findSameRule(rules, QStringLiteral("news.test"), URLRuleType::contains)) << "whatever its action and priority";
    EXPECT_FALSE(findSameRule(rules, QStringLiteral("News.test"), URLRuleType::contains)) << "case-sensitive";
    EXPECT_FALSE(findSameRule(rules, QStringLiteral("shop.test"), URLRuleType::contains)) << "another type is no duplicate";
}

TEST(GroupEditorTextsTest, CardTexts) {
    const std::pair<size_t, const char*> summaries[] = {{0, "None"}, {1, "1 website"}, {12, "12 websites"}};
    for (const auto& [count, text] : summaries) {
        EXPECT_EQ(GroupEditorTexts::websitesSummary(count), QString::fromUtf8(text));
    }
    const std::pair<qint64, const char*> loft[] = {
        {0, "Mindful pause"}, {1, "Breathing"}, {5, "Offscreen Activities"}, {6, "Mindful pause"}, {-1, "Mindful pause"}};
    for (const auto& [index, text] : loft) {
        EXPECT_EQ(GroupEditorTexts::loftScreenRowValue(index), QString::fromUtf8(text)) << index;
    }
    EXPECT_EQ(GroupEditorTexts::appsRowValue({}), QStringLiteral("None"));
    EXPECT_EQ(GroupEditorTexts::appsRowValue({BlockedAppInfo::make({}, QStringLiteral("Mail"), QStringLiteral("m")),
                                              BlockedAppInfo::make({}, QStringLiteral("Chat"), QStringLiteral("c"))}),
              QStringLiteral("Mail, Chat"));
    EXPECT_TRUE(GroupEditorTexts::addFieldPlaceholder(true).startsWith(QStringLiteral("Add a website, like ")));
    EXPECT_NE(GroupEditorTexts::addFieldPlaceholder(true), GroupEditorTexts::addFieldPlaceholder(false));
    EXPECT_EQ(GroupEditorTexts::renamedName(QStringLiteral(" \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                                                           "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                                                           "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9xyz ")),
              QString(30, QChar(0xe9)));
}

}  // namespace
}  // namespace plumloft
