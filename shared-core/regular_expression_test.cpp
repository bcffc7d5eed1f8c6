#include "shared-core/regular_expression.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(RegularExpressionTest, CompilesOrRefuses) {
    EXPECT_TRUE(RegularExpression::compile("^https?://[^/]+/reels?/"));
    EXPECT_FALSE(RegularExpression::compile("(unclosed"));
    EXPECT_FALSE(RegularExpression::compile("[z-a]"));
}

TEST(RegularExpressionTest, MatchesAnywhereCaseSensitivelyWithUnicodeClasses) {
    const auto re = RegularExpression::compile("/reel/\\d+");
    ASSERT_TRUE(re);
    EXPECT_TRUE(re->matches("https://x.com/reel/123?x"));
    EXPECT_FALSE(re->matches("https://x.com/REEL/123"));
    // Unicode digits count as digits, as in the rule packs' dialect.
    EXPECT_TRUE(re->matches(QString::fromUtf8("/reel/\xd9\xa3")));
    EXPECT_FALSE(RegularExpression::compile("a.b")->matches("a\nb"));
}

TEST(RegularExpressionTest, ReadsTheRulePacksDialect) {
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {"^\\u0041\\U0001F600$", "A\U0001F600", true},  // code points written \uhhhh and \Uhhhhhhhh
        {"[\\u0061-\\u0063]x", "bx", true},             // also inside a class
        {"\\\\u0041", "\\u0041", true},                 // an escaped backslash followed by u0041 is literal
        {"\\Q\\u0041\\E", "\\u0041", true},             // quoted text stays as written
        {"\\Q\\u0041\\E", "A", false},
        {"a.b", "a\rb", false},  // "." stops at every line end
        {"a.b",
         "a\xe2\x80\xa8"
         "b",
         false},                // U+2028
        {"a$", "a\r\n", true},  // "$" may stand before a final line end
    };
    for (const Case& c : cases) {
        const auto re = RegularExpression::compile(QString::fromUtf8(c.pattern));
        ASSERT_TRUE(re) << c.pattern;
        EXPECT_EQ(re->matches(QString::fromUtf8(c.text)), c.matches) << c.pattern;
        EXPECT_EQ(re->pattern(), QString::fromUtf8(c.pattern));
    }
    EXPECT_FALSE(RegularExpression::compile("\\u00"));  // too few digits: not a code point, and not valid
}

TEST(RegularExpressionTest, ReplacesEveryMatchWithTemplateGroupsAndEscapes) {
    struct Case {
        const char* pattern;
        const char* text;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"m\\.example\\.com", "https://m.example.com/a?m.example.com", "www.example.com",
         "https://www.example.com/a?www.example.com"},
        {"/(\\w+)/(\\d+)", "/p/42", "/$2/$1", "/42/p"},
        {"(a)", "a", "$0-$1-\\$1-\\\\", "a-a-$1-\\"},
        {"(a)", "a", "$12", "a2"},   // only group 1 exists: "$12" is group 1 then "2"
        {"(a)", "a", "$9", ""},      // a group that does not exist gives nothing
        {"x*", "ab", "-", "-a-b-"},  // empty matches between characters
        {"(b)", "abc", "$", "a$c"},
    };
    for (const Case& c : cases) {
        const auto re = RegularExpression::compile(c.pattern);
        ASSERT_TRUE(re) << c.pattern;
        EXPECT_EQ(re->replacingMatches(c.text, c.replacement), c.expected) << c.pattern << " / " << c.replacement;
    }
}

TEST(RegularExpressionTest, EscapedTemplateStandsForItself) {
    const QString literal = "iPhone OS 17_4 $1 \\n";
    const auto re = RegularExpression::compile("X");
    EXPECT_EQ(re->replacingMatches("aXb", RegularExpression::escapedTemplate(literal)), "a" + literal + "b");
}

}  // namespace
}  // namespace plumloft
