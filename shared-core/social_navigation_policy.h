#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <set>
#include <vector>

#include "shared-contracts/social_site_rule_pack.h"
#include "shared-core/regular_expression.h"

namespace plumloft {

// The verdict on one navigation of the in-app social browser.
struct SocialNavigationDecision {
    enum class Kind { Rewrite, OpenExternally, OpenInSheet, Allow, Block };
    Kind kind = Kind::Allow;
    QUrl url;  // for Rewrite, OpenExternally and OpenInSheet

    static SocialNavigationDecision rewrite(const QUrl& url) { return {Kind::Rewrite, url}; }
    static SocialNavigationDecision openExternally(const QUrl& url) { return {Kind::OpenExternally, url}; }
    static SocialNavigationDecision openInSheet(const QUrl& url) { return {Kind::OpenInSheet, url}; }
    static SocialNavigationDecision allow() { return {Kind::Allow, {}}; }
    static SocialNavigationDecision block() { return {Kind::Block, {}}; }
    friend bool operator==(const SocialNavigationDecision& a, const SocialNavigationDecision& b);
};

// A compiled rewrite: every match of `pattern` in a URL's text is replaced by `replacementTemplate`.
struct SocialCompiledRewrite {
    RegularExpression pattern;
    QString replacementTemplate;
};

// Applies the first rewrite that matches a URL's text, changes it and yields a parsable URL.
std::optional<QUrl> firstRewrite(const std::vector<SocialCompiledRewrite>& rewrites, const QUrl& url);
std::vector<SocialCompiledRewrite> compileRewrites(const std::vector<SocialURLRewrite>& rules);
// True when the host (lower-cased) equals an entry or is a subdomain of one at any depth.
bool isAllowedHostIn(const std::vector<QString>& lowerCasedHosts, const std::optional<QString>& host);

// Keeps the user inside one social site: decides every navigation from the site's (normally effective)
// rule pack. Patterns that do not compile are left out silently.
class SocialNavigationPolicy {
public:
    explicit SocialNavigationPolicy(const SocialSiteRulePack& pack);

    // Schemes the browser handles itself and never sends anywhere.
    static const std::set<QString>& passThroughSchemes();

    // `enforced` false lets any web URL through once the scheme tests pass.
    SocialNavigationDecision decide(const QUrl& url, bool enforced) const;
    bool isAllowedHost(const std::optional<QString>& host) const;

    const std::vector<QString>& allowedHosts() const { return allowedHosts_; }
    bool followsExternalLinks() const { return followsExternalLinks_; }

private:
    SocialNavigationDecision leaveSite(const QUrl& url) const;

    std::vector<QString> allowedHosts_;
    bool followsExternalLinks_ = false;
    std::vector<RegularExpression> blockPatterns_;
    std::vector<SocialCompiledRewrite> rewrites_;
};

}  // namespace plumloft
