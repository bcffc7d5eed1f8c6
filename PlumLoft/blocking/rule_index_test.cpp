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
// separators of addresses, a scheme or "www." now and then, and characters whose lower case differs in length.
QString randomText(QRandomGenerator& random, int maxLength) {
    static const QStringList parts = {
        QStringLiteral("a"),   QStringLiteral("b"), QStringLiteral("A"),   QStringLiteral("ab"),   QStringLiteral("ba"),
        QStringLiteral("."),   QStringLiteral("/"), QStringLiteral("?"),   QStringLiteral("="),    QStringLiteral("&"),
        QStringLiteral("#"),   QStringLiteral("é"), QStringLiteral("İ"),   QStringLiteral("www."), QStringLiteral("https://"),
        QStringLiteral("%41"), QStringLiteral(" "), QStringLiteral("x=1"), QStringLiteral("🇫🇷")};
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

TEST(RuleIndexTest, EmptyIndexMatchesNothing) {
    const RuleIndex index(std::vector<const std::vector<MatchedSiteInfo>*>{});
    EXPECT_TRUE(index.bestMatches(QStringLiteral("https://example.com")).empty());
}

}  // namespace
}  // namespace plumloft
