#include "PlumLoft/blocking/rule_index.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <set>

#include "PlumLoft/model/testing/rules.h"
#include "PlumLoft/model/url_matcher.h"

namespace plumloft {
namespace {

using testing::rule;

std::vector<const std::vector<MatchedSiteInfo>*> pointers(const std::vector<std::vector<MatchedSiteInfo>>& groups) {
    std::vector<const std::vector<MatchedSiteInfo>*> lists;
    for (const auto& rules : groups) {
        lists.push_back(&rules);
    }
    return lists;
}

// Text from a small alphabet, so that patterns and addresses overlap often: letters in both cases, the
// separators of addresses, a scheme or "www." now and then, characters whose lower case differs in length, and
// the characters either side of the capitals, which lowering must leave as they are.
QString randomText(QRandomGenerator& random, int maxLength) {
    static const QStringList parts = {
        QStringLiteral("a"),   QStringLiteral("b"), QStringLiteral("A"),   QStringLiteral("ab"),   QStringLiteral("ba"),
        QStringLiteral("."),   QStringLiteral("/"), QStringLiteral("?"),   QStringLiteral("="),    QStringLiteral("&"),
        QStringLiteral("#"),   QStringLiteral("é"), QStringLiteral("İ"),   QStringLiteral("www."), QStringLiteral("https://"),
        QStringLiteral("%41"), QStringLiteral(" "), QStringLiteral("x=1"), QStringLiteral("🇫🇷"),   QStringLiteral("Z@"),
        QStringLiteral("[z"),  QStringLiteral("`{")};
    QString text;
    const int count = static_cast<int>(random.bounded(maxLength + 1));
    for (int i = 0; i < count; ++i) {
        text += parts[static_cast<int>(random.bounded(static_cast<int>(parts.size())))];
    }
    return text;
}

TEST(RuleIndexTest, AgreesWithTheRuleByRuleMatcherForEveryGroup) {
    QRandomGenerator random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::vector<MatchedSiteInfo>> groups(1 + random.bounded(4));
        for (auto& rules : groups) {
            const int count = static_cast<int>(random.bounded(12));
            for (int i = 0; i < count; ++i) {
                const auto type = kAllURLRuleTypes[random.bounded(static_cast<int>(kAllURLRuleTypes.size()))];
                rules.push_back(rule(type, randomText(random, 3), random.bounded(2) ? RuleAction::allow : RuleAction::block,
                                     random.bounded(5) == 0));
            }
        }
        const RuleIndex index(pointers(groups));
        for (int probe = 0; probe < 20; ++probe) {
            // Addresses are often a pattern of the rules with text around it, so that every type gets hits.
            QString address = randomText(random, 6);
            if (random.bounded(2) == 0 && !groups[0].empty()) {
                const auto& source = groups[0][random.bounded(static_cast<int>(groups[0].size()))];
                address = random.bounded(2) ? source.pattern : randomText(random, 2) + source.pattern + randomText(random, 2);
            }
            const auto best = index.bestMatches(address);
            ASSERT_EQ(best.size(), groups.size());
            for (size_t g = 0; g < groups.size(); ++g) {
                const auto expected = URLMatcher::bestMatchIndex(address, groups[g]);
                const int32_t found = best[g].rule;
                ASSERT_EQ(found, expected ? static_cast<int32_t>(*expected) : -1)
                    << "address '" << address.toStdString() << "' group " << g << " round " << round;
                if (expected) {
                    EXPECT_EQ(best[g].score, URLMatcher::ruleScore(groups[g][*expected]));
                }
                std::set<size_t> all;
                index.forEachMatch(address, [&](size_t group, size_t r) {
                    if (group == g) {
                        all.insert(r);
                    }
                });
                std::set<size_t> direct;
                for (size_t r = 0; r < groups[g].size(); ++r) {
                    if (URLMatcher::matches(groups[g][r], address)) {
                        direct.insert(r);
                    }
                }
                ASSERT_EQ(all, direct) << "address '" << address.toStdString() << "'";
            }
        }
    }
}

TEST(RuleIndexTest, OverlappingContainsPatternsAreAllFound) {
    // Patterns that end inside one another exercise the automaton's failure and output links.
    const std::vector<std::vector<MatchedSiteInfo>> groups = {
        {rule(URLRuleType::contains, QStringLiteral("abcd")), rule(URLRuleType::contains, QStringLiteral("bc")),
         rule(URLRuleType::contains, QStringLiteral("c"))},
        {rule(URLRuleType::contains, QStringLiteral("bcx"), RuleAction::allow)}};
    const RuleIndex index(pointers(groups));
    std::set<std::pair<size_t, size_t>> found;
    index.forEachMatch(QStringLiteral("xabcx"), [&](size_t g, size_t r) { found.insert({g, r}); });
    EXPECT_EQ(found, (std::set<std::pair<size_t, size_t>>{{0, 1}, {0, 2}, {1, 0}}));
    const auto best = index.bestMatches(QStringLiteral("xABCDx"));
    EXPECT_EQ(best[0].rule, 0);
    EXPECT_EQ(best[1].rule, -1);
}

// Every rule that matches `address`, by group and position, as the index reports them and rule by rule.
std::pair<std::set<std::pair<size_t, size_t>>, std::set<std::pair<size_t, size_t>>> indexAndDirectMatches(
    const std::vector<std::vector<MatchedSiteInfo>>& groups, const QString& address) {
    const RuleIndex index(pointers(groups));
    std::set<std::pair<size_t, size_t>> indexed;
    index.forEachMatch(address, [&](size_t g, size_t r) { indexed.insert({g, r}); });
    std::set<std::pair<size_t, size_t>> direct;
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t r = 0; r < groups[g].size(); ++r) {
            if (URLMatcher::matches(groups[g][r], address)) {
                direct.insert({g, r});
            }
        }
    }
    return {indexed, direct};
}

// Positions whose first three characters begin no pattern are skipped when every pattern has three or more:
// patterns at either end of the address, of exactly three characters, in another case or beyond ASCII are
// found all the same, and with a shorter pattern every position is tried.
TEST(RuleIndexTest, ContainsPatternsAreFoundAtEitherEndOfTheAddress) {
    const std::vector<QStringList> patternSets = {{QStringLiteral("abcd"), QStringLiteral("bcdefg"), QStringLiteral("é.fr")},
                                                  {QStringLiteral("abc"), QStringLiteral("bcd"), QStringLiteral("zé.fr")},
                                                  {QStringLiteral("ab"), QStringLiteral("abcd")}};
    const QStringList addresses = {QStringLiteral("abcd"),    QStringLiteral("xxabcd"), QStringLiteral("abcdxx"),
                                   QStringLiteral("ABCDEFG"), QStringLiteral("xzé.fr"), QStringLiteral("é.fr"),
                                   QStringLiteral("abc"),     QStringLiteral("ab"),     QStringLiteral("a"),
                                   QStringLiteral(""),        QStringLiteral("xbcdef")};
    for (const QStringList& patterns : patternSets) {
        std::vector<MatchedSiteInfo> rules;
        for (const QString& pattern : patterns) {
            rules.push_back(rule(URLRuleType::contains, pattern));
        }
        for (const QString& address : addresses) {
            const auto [indexed, direct] = indexAndDirectMatches({rules}, address);
            EXPECT_EQ(indexed, direct) << "patterns " << patterns.join(u',').toStdString() << ", address '"
                                       << address.toStdString() << "'";
        }
    }
}

// Specific-page rules are only looked up for an address that holds one of their hosts. Each address is tried
// with rules whose hosts all qualify (the shortcut taken, with and without other rules beside them) and with
// one more rule that gives no usable host (every address looked up), and must match exactly the rules that
// match it one by one: through the parsed page (www, case, query order, a final "/", escapes, a port, user
// info, a fragment, a host beyond ASCII) and through the normalised text of an address that does not parse.
TEST(RuleIndexTest, SpecificPageRulesAreFoundWhereverTheirHostOccurs) {
    using T = URLRuleType;
    const std::vector<MatchedSiteInfo> specific = {
        rule(T::specific, QStringLiteral("video.example/watch?v=abc")),
        rule(T::specific, QStringLiteral("https://www.news.example/live#now")),
        rule(T::specific, QStringLiteral("SHOP.example:8080/a%20b/")),
        rule(T::specific, QStringLiteral("BÜCHER.example/seite?q=1")),
        rule(T::specific, QStringLiteral("www.www.example/x"), RuleAction::allow),
    };
    const std::vector<MatchedSiteInfo> others = {rule(T::contains, QStringLiteral("example")),
                                                 rule(T::prefix, QStringLiteral("https://video"))};
    // Qt trims a no-break space that the page key keeps; "^" does not parse; "ab" is too short to look for.
    const std::vector<MatchedSiteInfo> withoutHost = {rule(T::specific, QStringLiteral("\u00a0clip.example/watch")),
                                                      rule(T::specific, QStringLiteral("not a url ^")),
                                                      rule(T::specific, QStringLiteral("ab/x"))};
    const QStringList addresses = {
        QStringLiteral("https://video.example/watch?v=abc"),
        QStringLiteral("https://www.video.example/watch?x=1&v=abc"),
        QStringLiteral("HTTP://VIDEO.EXAMPLE/watch/?v=abc#t"),
        QStringLiteral("video.example/watch?v=abc"),
        QStringLiteral(" https://video.example/watch?v=abc"),
        QStringLiteral("https://video.example/watch?v=abd"),
        QStringLiteral("https://sub.video.example/watch?v=abc"),
        QStringLiteral("https://news.example/live#now"),
        QStringLiteral("https://news.example/live#later"),
        QStringLiteral("https://user:pw@shop.example:8080/a b"),
        QStringLiteral("https://shop.example:8080/a%20b"),
        QStringLiteral("https://bücher.example/seite?q=1"),
        QStringLiteral("https://BÜCHER.EXAMPLE/seite?q=1&r=2"),
        QStringLiteral("https://www.www.example/x"),
        QStringLiteral("https://www.example/x"),
        QStringLiteral("\u00a0clip.example/watch"),
        QStringLiteral(" https://clip.example/watch"),
        QStringLiteral("https://clip.example/watch"),
        QStringLiteral("not a url ^"),
        QStringLiteral("https://ab/x"),
        QStringLiteral("https://unrelated.org/watch?v=abc"),
    };
    std::vector<std::vector<std::vector<MatchedSiteInfo>>> ruleSets = {{specific}, {others, specific}};
    for (const MatchedSiteInfo& spoiler : withoutHost) {
        ruleSets.push_back({others, specific, {spoiler}});
    }
    for (size_t set = 0; set < ruleSets.size(); ++set) {
        for (const QString& address : addresses) {
            const auto [indexed, direct] = indexAndDirectMatches(ruleSets[set], address);
            EXPECT_EQ(indexed, direct) << "rule set " << set << ", address '" << address.toStdString() << "'";
        }
    }
    // The cases reach the rules: each specific rule matches some address.
    std::set<size_t> reached;
    for (const QString& address : addresses) {
        for (size_t r = 0; r < specific.size(); ++r) {
            if (URLMatcher::matches(specific[r], address)) {
                reached.insert(r);
            }
        }
    }
    EXPECT_EQ(reached.size(), specific.size());
}

TEST(RuleIndexTest, EmptyIndexMatchesNothing) {
    const RuleIndex index(std::vector<const std::vector<MatchedSiteInfo>*>{});
    EXPECT_TRUE(index.bestMatches(QStringLiteral("https://example.com")).empty());
}

}  // namespace
}  // namespace plumloft
