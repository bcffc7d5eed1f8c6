#include "shared-core/social_copied_link_resolver.h"

#include "platform/foundation/text.h"
#include "shared-core/web_url.h"

namespace plumloft {

SocialCopiedLinkResolver::SocialCopiedLinkResolver(const SocialSiteRulePack& pack)
    : rewrites_(compileRewrites(pack.copiedLinkRewrite)) {
    for (const QString& host : pack.allowedHosts) {
        allowedHosts_.push_back(text::lowercased(host));
    }
}

std::optional<QUrl> SocialCopiedLinkResolver::resolve(const QUrl& copied) const {
    if (!web_url::isHttpOrHttps(copied) || !isAllowedHostIn(allowedHosts_, web_url::host(copied))) {
        return std::nullopt;
    }
    // The rewritten link is not checked against the hosts again: a rule may point at a share domain.
    if (auto rewritten = firstRewrite(rewrites_, copied)) {
        return rewritten;
    }
    return copied;
}

}  // namespace plumloft
