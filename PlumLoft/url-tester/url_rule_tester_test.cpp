#include "PlumLoft/url-tester/url_rule_tester.h"

#include <gtest/gtest.h>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoftMacCore/adult_site_list.h"

namespace plumloft {
namespace {

using testing::group;
using testing::rule;

const AdultSiteList* adultSitesForTest() {
    static const AdultSiteList list = AdultSiteList::fromHosts({QStringLiteral("adult.example")});
    return &list;
}

// The engine with a small adult-site list of its own, so that the tester and the engine read the same one.
class URLRuleTesterTest : public testing::EngineFixture {
protected:
    RizovOdurivState& startWith(const std::vector<RizovOdurivInstance>& groups) {
        RizovOdurivState::Options options;
        options.center = &center_;
        options.webSocketPort = 0;
        options.kivo = &kivo_;
        options.adultSites = &adultSitesForTest;
        engine_ = std::make_unique<RizovOdurivState>(workspace_, scripting_, options);
        engine_->rizovOdurivInstances.set(groups);
        return *engine_;
    }

    static std::vector<QString> ids(const std::vector<MatchedSiteInfo>& rules) {
        std::vector<QString> found;
        for (const auto& matched : rules) {
            found.push_back(matched.id);
        }
        return found;
    }
};

// Enabled, but inside a break all day long.
RizovOdurivInstance inactive(RizovOdurivInstance made) {
    made = testing::withAllDayWindow(std::move(made), ScheduleKind::breakTime);
    EXPECT_FALSE(made.isActiveNow());
    return made;
}

RizovOdurivInstance disabled(RizovOdurivInstance made) {
    made.isDisabled = true;
    return made;
}

RizovOdurivInstance withAdultBlock(RizovOdurivInstance made) {
    made.bool1 = true;
    return made;
}

RizovOdurivInstance allowList(RizovOdurivInstance made) {
    made.bool9 = true;
    return made;
}

TEST_F(URLRuleTesterTest, MatchesEachRuleTypeAsTheEngineDoes) {
    struct Case {
        const char* name;
        MatchedSiteInfo rule;
        QString address;
        bool matches;
    };
    const Case cases[] = {
        {"contains ignores case", rule(URLRuleType::contains, QStringLiteral("News")), QStringLiteral("https://NEWS.example.com"),
         true},
        {"contains drops scheme and www. in any case", rule(URLRuleType::contains, QStringLiteral("HTTPS://WWW.News.example")),
         QStringLiteral("news.example/today"), true},
        {"contains of www. alone matches nothing", rule(URLRuleType::contains, QStringLiteral("www.")),
         QStringLiteral("https://www.example.com"), false},
        {"contains of a scheme alone matches nothing", rule(URLRuleType::contains, QStringLiteral("https://")),
         QStringLiteral("https://example.com"), false},
        {"exact is case-sensitive", rule(URLRuleType::exact, QStringLiteral("https://example.com/A")),
         QStringLiteral("https://example.com/a"), false},
        {"exact is not trimmed", rule(URLRuleType::exact, QStringLiteral("https://example.com")),
         QStringLiteral("https://example.com "), false},
        {"exact with an empty pattern matches nothing", rule(URLRuleType::exact, QString()), QStringLiteral("x"), false},
        {"prefix is case-sensitive", rule(URLRuleType::prefix, QStringLiteral("https://Example")),
         QStringLiteral("https://example.com"), false},
        {"prefix with an empty pattern matches everything", rule(URLRuleType::prefix, QString()), QStringLiteral("x"), true},
        {"suffix with an empty pattern matches everything", rule(URLRuleType::suffix, QString()), QStringLiteral("x"), true},
        {"suffix", rule(URLRuleType::suffix, QStringLiteral(".pdf")), QStringLiteral("https://example.com/a.pdf"), true},
        {"specific page ignores www. and a final slash", rule(URLRuleType::specific, QStringLiteral("example.com/page")),
         QStringLiteral("https://www.example.com/page/"), true},
        {"specific page needs the pattern's query", rule(URLRuleType::specific, QStringLiteral("example.com/watch?v=1")),
         QStringLiteral("https://example.com/watch?v=2"), false},
        {"off-whitelist never matches", rule(URLRuleType::offWhitelist, QString()), QStringLiteral("https://example.com"), false},
        // "é" typed as one character or as "e" and a combining accent is the same text.
        {"exact takes canonically equal text", rule(URLRuleType::exact, QStringLiteral("https://caf\u00E9.example/men\u00FC")),
         QStringLiteral("https://cafe\u0301.example/menu\u0308"), true},
        {"prefix takes canonically equal text", rule(URLRuleType::prefix, QStringLiteral("https://cafe\u0301.example")),
         QStringLiteral("https://caf\u00E9.example/today"), true},
        {"suffix takes canonically equal text", rule(URLRuleType::suffix, QStringLiteral("/r\u00E9sum\u00E9.pdf")),
         QStringLiteral("https://example.com/re\u0301sume\u0301.pdf"), true},
        {"contains takes canonically equal text", rule(URLRuleType::contains, QStringLiteral("Cafe\u0301")),
         QStringLiteral("https://caf\u00E9.example"), true},
        {"canonical equality keeps the case", rule(URLRuleType::exact, QStringLiteral("https://CAF\u00C9.example")),
         QStringLiteral("https://cafe\u0301.example"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RizovOdurivState& engine = startWith({group(QStringLiteral("G"), {c.rule})});
        const auto results = URLRuleTester(engine).test(c.address);
        ASSERT_TRUE(results);
        EXPECT_EQ(results->matchingRules.size(), c.matches ? 1u : 0u);
        EXPECT_EQ(results->allEnabledRulesWithGroups.size(), 1u) << "every rule is a candidate, matching or not";
    }
}

TEST_F(URLRuleTesterTest, OrdersMatchesAdultFirstThenByFallingScoreThenCandidateOrder) {
    const QString address = QStringLiteral("https://adult.example/news/today.html");
    struct Case {
        const char* name;
        std::vector<RizovOdurivInstance> groups;
        std::vector<QString> expected;
        int winnerGroup;
    };
    const Case cases[] = {
        {"high priority, then type base, then length",
         {group(QStringLiteral("A"),
                {rule(URLRuleType::contains, QStringLiteral("news")), rule(URLRuleType::prefix, QStringLiteral("https://adult.")),
                 rule(URLRuleType::suffix, QStringLiteral(".html")),
                 rule(URLRuleType::contains, QStringLiteral("toda"), RuleAction::block, true)})},
         {QStringLiteral("r-toda"), QStringLiteral("r-https://adult."), QStringLiteral("r-.html"), QStringLiteral("r-news")},
         0},
        {"a short high-priority rule beats a long exact one",
         {group(QStringLiteral("A"), {rule(URLRuleType::exact, address),
                                      rule(URLRuleType::contains, QStringLiteral("news"), RuleAction::block, true)})},
         {QStringLiteral("r-news"), QStringLiteral("r-") + address},
         0},
        {"equal scores keep group order, then rule order",
         {group(QStringLiteral("A"), {rule(URLRuleType::contains, QStringLiteral("news"))}, 1),
          group(QStringLiteral("B"),
                {rule(URLRuleType::contains, QStringLiteral("toda")), rule(URLRuleType::contains, QStringLiteral("html"))}, 2)},
         {QStringLiteral("r-news"), QStringLiteral("r-toda"), QStringLiteral("r-html")},
         0},
        {"adult matches of every blocking group come first, high priority or not",
         {group(QStringLiteral("A"), {rule(URLRuleType::contains, QStringLiteral("news"), RuleAction::block, true)}, 1),
          withAdultBlock(group(QStringLiteral("B"), {}, 2)), disabled(withAdultBlock(group(QStringLiteral("C"), {}, 3))),
          withAdultBlock(group(QStringLiteral("D"), {}, 4))},
         {QStringLiteral("adult:adult.example"), QStringLiteral("adult:adult.example"), QStringLiteral("r-news")},
         1},
        {"a group outside its time windows takes part and can win",
         {inactive(group(QStringLiteral("A"), {rule(URLRuleType::prefix, QStringLiteral("https://"))}, 1)),
          group(QStringLiteral("B"), {rule(URLRuleType::contains, QStringLiteral("news"))}, 2)},
         {QStringLiteral("r-https://"), QStringLiteral("r-news")},
         0},
        {"a switched-off group's rules appear nowhere",
         {disabled(group(QStringLiteral("A"), {rule(URLRuleType::prefix, QStringLiteral("https://"))}, 1)),
          group(QStringLiteral("B"), {rule(URLRuleType::contains, QStringLiteral("news"), RuleAction::allow)}, 2)},
         {QStringLiteral("r-news")},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RizovOdurivState& engine = startWith(c.groups);
        const auto results = URLRuleTester(engine).test(address);
        ASSERT_TRUE(results);
        EXPECT_EQ(ids(results->matchingRules), c.expected);
        ASSERT_TRUE(results->winningRule && results->winningRuleGroup);
        EXPECT_EQ(results->winningRule->id, c.expected.front());
        EXPECT_EQ(results->winningRuleGroup->groupIndex, c.winnerGroup);
        // Each match's group entry, found by position, holds that very rule.
        for (size_t i = 0; i < results->matchingRules.size(); ++i) {
            ASSERT_NE(results->groupOfMatch(i), nullptr);
            EXPECT_EQ(results->groupOfMatch(i)->rule, results->matchingRules[i]);
        }
    }
}

TEST_F(URLRuleTesterTest, AdultMatchesAreTheirGroupsOwnAndToldApartByPosition) {
    RizovOdurivState& engine =
        startWith({withAdultBlock(group(QStringLiteral("First"), {}, 1)), disabled(group(QStringLiteral("Off"), {}, 2)),
                   inactive(withAdultBlock(group(QStringLiteral("  "), {}, 3)))});
    const auto results = URLRuleTester(engine).test(QStringLiteral("https://www.videos.adult.example/x"));
    ASSERT_TRUE(results);
    ASSERT_EQ(results->matchingRules.size(), 2u);
    const MatchedSiteInfo& adult = results->matchingRules[0];
    EXPECT_EQ(adult.id, QStringLiteral("adult:adult.example"));
    EXPECT_EQ(adult.ruleType, URLRuleType::contains);
    EXPECT_EQ(adult.pattern, QStringLiteral("adult.example"));
    EXPECT_EQ(adult.action, RuleAction::block);
    EXPECT_FALSE(adult.highPriority);

    const RuleWithGroup* first = results->groupOfMatch(0);
    const RuleWithGroup* second = results->groupOfMatch(1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->groupName, QStringLiteral("First"));
    EXPECT_EQ(first->groupIndex, 0);
    EXPECT_TRUE(first->isAdultFullBlock);
    EXPECT_TRUE(first->isCurrentlyActive);
    EXPECT_EQ(second->groupIndex, 2) << "switched-off groups count in the position";
    EXPECT_EQ(second->groupName, engine.rizovOdurivInstances.get()[2].defaultName()) << "a blank name shows the default";
    EXPECT_FALSE(second->isCurrentlyActive);

    for (const QString& address :
         {QStringLiteral("https://example.com"), QStringLiteral("not a url at all"), QStringLiteral("https://example")}) {
        EXPECT_TRUE(URLRuleTester(engine).test(address)->matchingRules.empty()) << address.toStdString();
    }
}

TEST_F(URLRuleTesterTest, NamesTheFirstEnabledAllowListGroupWhetherOrNotAnythingMatched) {
    RizovOdurivState& engine =
        startWith({disabled(allowList(group(QStringLiteral("Off"), {}, 1))), group(QStringLiteral("Plain"), {}, 2),
                   inactive(allowList(group(QStringLiteral("Work"), {}, 3))), allowList(group(QStringLiteral("Later"), {}, 4))});
    const auto results = URLRuleTester(engine).test(QStringLiteral("https://example.com"));
    ASSERT_TRUE(results && results->enabledWhitelistGroup);
    EXPECT_TRUE(results->matchingRules.empty());
    EXPECT_FALSE(results->winningRule);
    EXPECT_EQ(results->enabledWhitelistGroup->index, 2);
    EXPECT_EQ(results->enabledWhitelistGroup->groupName, QStringLiteral("Work"));
    EXPECT_FALSE(results->enabledWhitelistGroup->isCurrentlyActive);
}

TEST_F(URLRuleTesterTest, ReportsTheEnginesKivoVerdict) {
    RizovOdurivState& engine = startWith({group(QStringLiteral("G"), {rule(URLRuleType::contains, QStringLiteral("news"))})});
    PauseConfig named = testing::FakeKivoMac::verdict(QStringLiteral("k1"));
    named.message = QStringLiteral("Desk");
    named.patternURL = QStringLiteral("news");
    kivo_.blockSite(QStringLiteral("https://news.example"), named);
    PauseConfig phoneMode = testing::FakeKivoMac::verdict(QStringLiteral("k2"));
    kivo_.blockSite(QStringLiteral("https://other.example"), phoneMode);

    auto results = URLRuleTester(engine).test(QStringLiteral("https://news.example"));
    ASSERT_TRUE(results && results->kivoVerdict);
    EXPECT_EQ(*results->kivoVerdict, (KivoTestVerdict{QStringLiteral("Desk"), QStringLiteral("news")}));
    EXPECT_EQ(results->matchingRules.size(), 1u) << "the verdict does not hide the rules";

    results = URLRuleTester(engine).test(QStringLiteral("https://other.example"));
    ASSERT_TRUE(results && results->kivoVerdict);
    EXPECT_EQ(*results->kivoVerdict, (KivoTestVerdict{QStringLiteral("Kivo"), std::nullopt}));

    EXPECT_FALSE(URLRuleTester(engine).test(QStringLiteral("https://third.example"))->kivoVerdict);
    // Pages the engine never blocks get no verdict, whatever the Kivo says.
    kivo_.blockSite(QStringLiteral("chrome://newtab/"), named);
    EXPECT_FALSE(URLRuleTester(engine).test(QStringLiteral("chrome://newtab/"))->kivoVerdict);
}

TEST_F(URLRuleTesterTest, EmptyAddressGivesNoAnswer) {
    RizovOdurivState& engine = startWith({group(QStringLiteral("G"), {rule(URLRuleType::prefix, QString())})});
    EXPECT_FALSE(URLRuleTester(engine).test(QString()));
    EXPECT_TRUE(URLRuleTester(engine).test(QStringLiteral(" ")));
}

TEST_F(URLRuleTesterTest, HasEnabledRulesCountsRulesAdultBlocksAndPairedKivos) {
    struct Case {
        const char* name;
        std::vector<RizovOdurivInstance> groups;
        bool kivoPaired;
        bool expected;
    };
    const Case cases[] = {
        {"nothing", {group(QStringLiteral("Empty"), {})}, false, false},
        {"a switched-off group's rules",
         {disabled(group(QStringLiteral("Off"), {testing::contains(QStringLiteral("a"))}))},
         false,
         false},
        {"a switched-off group's adult block", {disabled(withAdultBlock(group(QStringLiteral("Off"), {})))}, false, false},
        {"an inactive group's rule",
         {inactive(group(QStringLiteral("Later"), {testing::contains(QStringLiteral("a"))}))},
         false,
         true},
        {"an adult block alone", {withAdultBlock(group(QStringLiteral("Adult"), {}))}, false, true},
        {"a paired Kivo alone", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kivo_.setKivos(c.kivoPaired ? std::vector<Kivo>{Kivo{}} : std::vector<Kivo>{});
        EXPECT_EQ(URLRuleTester(startWith(c.groups)).hasEnabledRules(), c.expected);
    }
}

}  // namespace
}  // namespace plumloft
