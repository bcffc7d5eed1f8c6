#pragma once

#include <QUrl>
#include <optional>
#include <vector>

#include "shared-contracts/social_site_rule_pack.h"
#include "shared-core/social_navigation_policy.h"

namespace plumloft {

// Decides which link goes on the pasteboard when the user copies a link inside the social browser: only
// links of the site itself, rewritten by the pack's copied-link rules (to strip tracking, say).
class SocialCopiedLinkResolver {
public:
    explicit SocialCopiedLinkResolver(const SocialSiteRulePack& pack);

    // Absent when nothing of the link should be copied.
    std::optional<QUrl> resolve(const QUrl& copied) const;

private:
    std::vector<QString> allowedHosts_;
    std::vector<SocialCompiledRewrite> rewrites_;
};

}  // namespace plumloft
