#include "PlumLoft/model/url_matcher.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/rules.h"

namespace plumloft {
namespace {

using testing::rule;

struct SamePageCase {
    const char* pattern;
    const char* address;
    bool same;
};

TEST(URLMatcherTest, IsSamePageComparesHostPathQueryAndFragment) {
    const SamePageCase cases[] = {
        // Page keys: scheme, "www.", letter case and one trailing slash do not matter.
        {"example.com", "https://www.EXAMPLE.com/", true},
        {"http://example.com/a/", "https://example.com/a", true},
        {"example.com/a", "example.com/b", false},
        // The pattern's query items must all be present with equal values; more are allowed.
        {"example.com/watch?x=1", "example.com/watch?y=2&x=1", true},
        {"example.com/watch?x=2", "example.com/watch?y=2&x=1", false},
        {"example.com/watch?x=1", "example.com/watch", false},
        {"example.com/watch", "example.com/watch?x=1", true},
        {"example.com/p?q=a%20b", "example.com/p?q=a b", false},  // the address does not parse: text comparison
        {"example.com/p?q=a%20b", "example.com/p?q=a%20b&z", true},
        // A pattern fragment must match; an address fragment alone does not matter.
        {"example.com/a#part", "example.com/a", false},
        {"example.com/a#part", "example.com/a#part", true},
        {"example.com/a", "example.com/a#other", true},
        // Percent-encoded paths compare decoded.
        {"example.com/caf%C3%A9", "example.com/café", true},
        // Unparsable on either side: normalised text.
        {"exa mple.com/", "https://www.exa mple.com", true},
        {"exa mple.com/x", "exa mple.com/y", false},
        // The order of the arguments matters.
        {"example.com/watch", "example.com/watch?x=1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLMatcher::isSamePage(QString::fromUtf8(c.pattern), QString::fromUtf8(c.address)), c.same)
            << c.pattern << " vs " << c.address;
    }
    EXPECT_FALSE(URLMatcher::isSamePage(QStringLiteral("example.com/watch?x=1"), QStringLiteral("example.com/watch")));
}

TEST(URLMatcherTest, PageComponentsOfEdgeCases) {
    const auto www = URLMatcher::pageComponents(QStringLiteral("www."));
    ASSERT_TRUE(www);
    EXPECT_EQ(www->pageKey, QStringLiteral("www./"));

    const auto page = URLMatcher::pageComponents(QStringLiteral("HTTPS://Www.Example.com:8080/A/B/?=v&a=1&a=2&flag#"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageKey, QStringLiteral("example.com/a/b"));
    const std::map<QString, QString> query{
        {QStringLiteral("v"), QString()}, {QStringLiteral("a"), QStringLiteral("2")}, {QStringLiteral("flag"), QString()}};
    EXPECT_EQ(page->query, query);
    EXPECT_FALSE(page->fragment) << "an empty fragment counts as none";

    for (const char* bad : {"exa mple.com", "example.com/%zz", "example.com/a#b#c", "example.com:80x/", "a<b.com"}) {
        EXPECT_FALSE(URLMatcher::pageComponents(QString::fromLatin1(bad))) << bad;
    }
}

TEST(URLMatcherTest, QueryItemsSplitAtTheFirstEqualsSign) {
    const auto items = URLMatcher::queryItems(QStringLiteral("a=b=c&&=v&k&%zz=1&d=%41"));
    ASSERT_TRUE(items);
    const std::map<QString, QString> expected{{QStringLiteral("a"), QStringLiteral("b=c")},
                                              {QStringLiteral("v"), QString()},
                                              {QStringLiteral("k"), QString()},
                                              {QStringLiteral("%zz"), QStringLiteral("1")},
                                              {QStringLiteral("d"), QStringLiteral("A")}};
    EXPECT_EQ(*items, expected);
    EXPECT_FALSE(URLMatcher::queryItems(QString()));
    EXPECT_FALSE(URLMatcher::queryItems(QStringLiteral("&&")));
}

TEST(URLMatcherTest, NormalizedURL) {
    const std::pair<const char*, const char*> cases[] = {
        {"  HTTP://WWW.Example.com/  ", "http://example.com"},
        {"example.com/path//", "https://example.com/path//"},
        {"https://a.b/", "https://a.b"},
        {"a/", "https://a"},
        {"x/https://www.y", "https://x/https://y"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(URLMatcher::normalizedURL(QString::fromLatin1(input)), QString::fromLatin1(expected)) << input;
    }
    // Under nine characters a final slash stays.
    EXPECT_EQ(URLMatcher::normalizedURL(QStringLiteral("https://")), QStringLiteral("https://"));
}

TEST(URLMatcherTest, RuleScores) {
    EXPECT_EQ(URLMatcher::ruleScore(rule(URLRuleType::contains, QStringLiteral("ab"), RuleAction::block, true)), 10102);
    EXPECT_EQ(URLMatcher::ruleScore(rule(URLRuleType::contains, QStringLiteral("abcdefg"), RuleAction::block, true)), 10107);
    EXPECT_EQ(URLMatcher::ruleScore(rule(URLRuleType::contains, QStringLiteral("abcdefg"))), 107);
    EXPECT_EQ(URLMatcher::ruleScore(rule(URLRuleType::specific, QStringLiteral("a.com"))), 1005);
    EXPECT_EQ(URLMatcher::ruleScore(rule(URLRuleType::suffix, QStringLiteral(".io"))), 503);
    EXPECT_EQ(URLMatcher::ruleScore(rule(URLRuleType::offWhitelist, QStringLiteral("*off-whitelist*"))), 15);
    // Characters as the user sees them: a flag is one.
    EXPECT_EQ(URLMatcher::ruleScore(rule(URLRuleType::exact, QStringLiteral("🇫🇷"))), 1001);
}

struct MatchCase {
    URLRuleType type;
    const char* pattern;
    const char* address;
    bool matches;
};

TEST(URLMatcherTest, EachTypeMatchesByItsOwnTest) {
    const MatchCase cases[] = {
        {URLRuleType::contains, "https://www.YouTube.com", "http://m.youtube.COM/watch", true},
        {URLRuleType::contains, "http://www.", "https://example.com", false},  // reduced to nothing: matches nothing
        {URLRuleType::contains, "", "https://example.com", false},
        {URLRuleType::contains, "tube", "https://youtube.com", true},
        {URLRuleType::prefix, "https://example.com", "HTTPS://example.com/a", false},
        {URLRuleType::prefix, "https://example.com", "https://example.com/a", true},
        {URLRuleType::prefix, "example.com", "https://example.com", false},
        {URLRuleType::exact, "https://example.com", "https://example.com/", false},
        {URLRuleType::exact, "https://example.com", "https://example.com", true},
        {URLRuleType::suffix, ".pdf", "https://x.org/a.pdf", true},
        {URLRuleType::suffix, ".pdf", "https://x.org/a.PDF", false},
        {URLRuleType::specific, "example.com/a", "https://www.example.com/a/?x=1", true},
        {URLRuleType::offWhitelist, "*off-whitelist*", "*off-whitelist*", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLMatcher::matches(rule(c.type, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.address)), c.matches)
            << rawValue(c.type).toStdString() << " " << c.pattern << " / " << c.address;
    }
}

TEST(URLMatcherTest, BestMatchTakesTheHighestScoreAndTheEarlierRuleOnTies) {
    const QString address = QStringLiteral("https://news.example.com/story");
    const std::vector<MatchedSiteInfo> ties = {rule(URLRuleType::contains, QStringLiteral("news")),
                                               rule(URLRuleType::contains, QStringLiteral("story"), RuleAction::allow),
                                               rule(URLRuleType::contains, QStringLiteral("example"))};
    // "news" (104) and "story" (105): the longer wins; "example" (107) wins over both.
    EXPECT_EQ(URLMatcher::bestMatchIndex(address, ties), 2u);
    const std::vector<MatchedSiteInfo> equal = {rule(URLRuleType::contains, QStringLiteral("story"), RuleAction::allow),
                                                rule(URLRuleType::contains, QStringLiteral("/stor"))};
    EXPECT_EQ(URLMatcher::bestMatchIndex(address, equal), 0u);

    // A high-priority two-letter contains rule beats a long specific rule.
    const std::vector<MatchedSiteInfo> priority = {rule(URLRuleType::specific, QStringLiteral("news.example.com/story")),
                                                   rule(URLRuleType::contains, QStringLiteral("ws"), RuleAction::allow, true)};
    EXPECT_EQ(URLMatcher::bestMatchIndex(address, priority), 1u);

    EXPECT_FALSE(URLMatcher::bestMatch(address, {rule(URLRuleType::offWhitelist, QStringLiteral("news"))}));
    EXPECT_FALSE(URLMatcher::bestMatch(address, {}));
}

}  // namespace
}  // namespace plumloft
