#include "shared-core/social_navigation_policy.h"

#include "platform/foundation/text.h"
#include "shared-core/web_url.h"

namespace plumloft {

bool operator==(const SocialNavigationDecision& a, const SocialNavigationDecision& b) {
    if (a.kind != b.kind) {
        return false;
    }
    const bool carriesUrl = a.kind == SocialNavigationDecision::Kind::Rewrite ||
                            a.kind == SocialNavigationDecision::Kind::OpenExternally ||
                            a.kind == SocialNavigationDecision::Kind::OpenInSheet;
    return !carriesUrl || a.url == b.url;
}

std::vector<SocialCompiledRewrite> compileRewrites(const std::vector<SocialURLRewrite>& rules) {
    std::vector<SocialCompiledRewrite> out;
    for (const SocialURLRewrite& rule : rules) {
        if (auto pattern = RegularExpression::compile(rule.from)) {
            out.push_back({std::move(*pattern), rule.to});
        }
    }
    return out;
}

std::optional<QUrl> firstRewrite(const std::vector<SocialCompiledRewrite>& rewrites, const QUrl& url) {
    // Every rewrite sees the URL as it came, never an earlier rewrite's result.
    const QString original = web_url::text(url);
    for (const SocialCompiledRewrite& rewrite : rewrites) {
        if (!rewrite.pattern.matches(original)) {
            continue;
        }
        const QString result = rewrite.pattern.replacingMatches(original, rewrite.replacementTemplate);
        if (result == original) {
            continue;
        }
        if (auto parsed = web_url::parse(result)) {
            return parsed;
        }
    }
    return std::nullopt;
}

bool isAllowedHostIn(const std::vector<QString>& lowerCasedHosts, const std::optional<QString>& host) {
    if (!host) {
        return false;
    }
    const QString lower = text::lowercased(*host);
    for (const QString& entry : lowerCasedHosts) {
        if (lower == entry || lower.endsWith(QLatin1Char('.') + entry)) {
            return true;
        }
    }
    return false;
}

SocialNavigationPolicy::SocialNavigationPolicy(const SocialSiteRulePack& pack)
    : followsExternalLinks_(pack.followsExternalLinks), rewrites_(compileRewrites(pack.urlRewrite)) {
    for (const QString& host : pack.allowedHosts) {
        allowedHosts_.push_back(text::lowercased(host));
    }
    for (const QString& pattern : pack.urlBlock) {
        if (auto compiled = RegularExpression::compile(pattern)) {
            blockPatterns_.push_back(std::move(*compiled));
        }
    }
}

const std::set<QString>& SocialNavigationPolicy::passThroughSchemes() {
    static const std::set<QString> schemes = {QStringLiteral("about"), QStringLiteral("blob"), QStringLiteral("data"),
                                              QStringLiteral("javascript")};
    return schemes;
}

bool SocialNavigationPolicy::isAllowedHost(const std::optional<QString>& host) const {
    return isAllowedHostIn(allowedHosts_, host);
}

SocialNavigationDecision SocialNavigationPolicy::leaveSite(const QUrl& url) const {
    return followsExternalLinks_ ? SocialNavigationDecision::openInSheet(url) : SocialNavigationDecision::openExternally(url);
}

SocialNavigationDecision SocialNavigationPolicy::decide(const QUrl& url, bool enforced) const {
    const auto scheme = web_url::scheme(url);
    if (!scheme) {
        return SocialNavigationDecision::block();
    }
    if (passThroughSchemes().count(*scheme)) {
        return SocialNavigationDecision::allow();
    }
    // Mail, telephone, store and app links are blocked rather than handed out of the site.
    if (!web_url::isHttpOrHttps(url)) {
        return SocialNavigationDecision::block();
    }
    if (!enforced) {
        return SocialNavigationDecision::allow();
    }
    if (const auto rewritten = firstRewrite(rewrites_, url)) {
        // A rewrite ends the decision; block patterns never see the rewritten URL.
        if (isAllowedHost(web_url::host(*rewritten))) {
            return SocialNavigationDecision::rewrite(*rewritten);
        }
        return leaveSite(*rewritten);
    }
    const QString text = web_url::text(url);
    for (const RegularExpression& pattern : blockPatterns_) {
        if (pattern.matches(text)) {
            return SocialNavigationDecision::block();
        }
    }
    if (isAllowedHost(web_url::host(url))) {
        return SocialNavigationDecision::allow();
    }
    return leaveSite(url);
}

}  // namespace plumloft
