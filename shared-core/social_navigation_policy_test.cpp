#include "shared-core/social_navigation_policy.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/social_copied_link_resolver.h"

namespace plumloft {
namespace {

using DecisionKind = SocialNavigationDecision::Kind;

SocialSiteRulePack sitePack(bool followsExternalLinks = false) {
    SocialSiteRulePack pack;
    pack.allowedHosts = {"Example.com", "www.other.org"};
    pack.followsExternalLinks = followsExternalLinks;
    pack.urlBlock = {"/reels?/", "([unclosed", "^https://blocked\\."};
    pack.urlRewrite = {
        {"^https://m\\.example\\.com/", "https://www.example.com/"},  // stays on the site
        {"/same/", "/same/"},                                         // changes nothing: skipped
        {"/broken/", "not a url with spaces"},                        // unparsable: skipped
        {"^https://www\\.example\\.com/out/(\\w+)", "https://elsewhere.net/$1"},
        {"^https://www\\.example\\.com/reel/", "https://www.example.com/p/"},
    };
    return pack;
}

SocialNavigationDecision decide(const SocialNavigationPolicy& policy, const char* url, bool enforced = true) {
    return policy.decide(QUrl(QString::fromUtf8(url)), enforced);
}

TEST(SocialNavigationPolicyTest, SchemesAreSettledFirst) {
    const SocialNavigationPolicy policy(sitePack());
    struct Case {
        const char* url;
        DecisionKind kind;
    };
    const Case cases[] = {
        {"about:blank", DecisionKind::Allow},
        {"DATA:text/plain,hi", DecisionKind::Allow},
        {"blob:https://example.com/1", DecisionKind::Allow},
        {"JavaScript:void(0)", DecisionKind::Allow},
        {"mailto:a@example.com", DecisionKind::Block},
        {"tel:+123", DecisionKind::Block},
        {"itms-apps://app/1", DecisionKind::Block},
        {"/relative/path", DecisionKind::Block},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decide(policy, c.url, true).kind, c.kind) << c.url;
        EXPECT_EQ(decide(policy, c.url, false).kind, c.kind) << c.url;
    }
    EXPECT_EQ(decide(policy, "https://anything.net/reels/", false), SocialNavigationDecision::allow());
}

TEST(SocialNavigationPolicyTest, RewritesBeforeBlocksAndHostsLast) {
    const SocialNavigationPolicy inApp(sitePack(false));
    const SocialNavigationPolicy sheet(sitePack(true));
    struct Case {
        const char* url;
        SocialNavigationDecision outside;
        SocialNavigationDecision inSheet;
    };
    const Case cases[] = {
        {"https://m.example.com/x", SocialNavigationDecision::rewrite(QUrl("https://www.example.com/x")),
         SocialNavigationDecision::rewrite(QUrl("https://www.example.com/x"))},
        // Matches a rewrite and a block pattern: the rewrite wins.
        {"https://www.example.com/reel/1", SocialNavigationDecision::rewrite(QUrl("https://www.example.com/p/1")),
         SocialNavigationDecision::rewrite(QUrl("https://www.example.com/p/1"))},
        // A rewrite that leaves the site hands out the rewritten URL, never the original.
        {"https://www.example.com/out/abc", SocialNavigationDecision::openExternally(QUrl("https://elsewhere.net/abc")),
         SocialNavigationDecision::openInSheet(QUrl("https://elsewhere.net/abc"))},
        {"https://www.example.com/same/broken/reels/", SocialNavigationDecision::block(), SocialNavigationDecision::block()},
        {"https://blocked.example.com/", SocialNavigationDecision::block(), SocialNavigationDecision::block()},
        {"https://EXAMPLE.COM/home", SocialNavigationDecision::allow(), SocialNavigationDecision::allow()},
        {"https://a.b.example.com/", SocialNavigationDecision::allow(), SocialNavigationDecision::allow()},
        {"https://xexample.com/", SocialNavigationDecision::openExternally(QUrl("https://xexample.com/")),
         SocialNavigationDecision::openInSheet(QUrl("https://xexample.com/"))},
        {"https://other.org/", SocialNavigationDecision::openExternally(QUrl("https://other.org/")),
         SocialNavigationDecision::openInSheet(QUrl("https://other.org/"))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decide(inApp, c.url), c.outside) << c.url;
        EXPECT_EQ(decide(sheet, c.url), c.inSheet) << c.url;
    }
}

TEST(SocialNavigationPolicyTest, AllowedHostsAreLowerCasedAtConstruction) {
    const SocialNavigationPolicy policy(sitePack());
    EXPECT_EQ(policy.allowedHosts(), (std::vector<QString>{"example.com", "www.other.org"}));
    EXPECT_TRUE(policy.isAllowedHost(QString("M.EXAMPLE.COM")));
    EXPECT_FALSE(policy.isAllowedHost(QString("other.org")));
    EXPECT_FALSE(policy.isAllowedHost(std::nullopt));
}

TEST(SocialCopiedLinkResolverTest, OnlySiteLinksAreCopiedAndRewritten) {
    SocialSiteRulePack pack;
    pack.allowedHosts = {"example.com"};
    pack.copiedLinkRewrite = {{"\\?igsh=[^&]*$", ""}, {"^https://www\\.example\\.com/", "https://share.example.net/"}};
    const SocialCopiedLinkResolver resolver(pack);
    EXPECT_EQ(resolver.resolve(QUrl("https://www.example.com/p/1?igsh=abc")), QUrl("https://www.example.com/p/1"));
    EXPECT_EQ(resolver.resolve(QUrl("https://www.example.com/p/2")), QUrl("https://share.example.net/p/2"));
    EXPECT_EQ(resolver.resolve(QUrl("https://m.example.com/p/3")), QUrl("https://m.example.com/p/3"));
    EXPECT_EQ(resolver.resolve(QUrl("https://evil.net/?igsh=abc")), std::nullopt);
    EXPECT_EQ(resolver.resolve(QUrl("ftp://www.example.com/x")), std::nullopt);
}

}  // namespace
}  // namespace plumloft
