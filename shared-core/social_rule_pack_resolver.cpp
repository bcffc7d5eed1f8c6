#include "shared-core/social_rule_pack_resolver.h"

#include <algorithm>
#include <map>

#include "shared-contracts/canonical_text.h"
#include "shared-core/web_url.h"

namespace plumloft::SocialRulePackResolver {
namespace {

bool isUsable(const SocialSiteRulePack& pack) {
    if (pack.id.isEmpty() || pack.allowedHosts.empty()) {
        return false;
    }
    const auto url = web_url::parse(pack.entryURL);
    if (!url) {
        return false;
    }
    const auto host = web_url::host(*url);
    return host && !host->isEmpty();
}

}  // namespace

std::vector<SocialSiteRulePack> resolve(const std::optional<SocialRulePacksConfig>& base,
                                        const std::optional<SocialRulePacksConfig>& override) {
    // Keyed by the NFC form so that canonically equivalent ids are one id.
    std::map<QString, SocialSiteRulePack> byId;
    const auto merge = [&](const std::optional<SocialRulePacksConfig>& config, bool winsTies) {
        if (!config) {
            return;
        }
        for (const SocialSiteRulePack& pack : config->packs) {
            if (!isUsable(pack)) {
                continue;
            }
            const QString key = canonicalKey(pack.id);
            const auto it = byId.find(key);
            if (it == byId.end()) {
                byId.emplace(key, pack);
            } else if (pack.packVersion > it->second.packVersion || (winsTies && pack.packVersion == it->second.packVersion)) {
                it->second = pack;
            }
        }
    };
    merge(base, false);
    merge(override, true);

    std::vector<SocialSiteRulePack> result;
    result.reserve(byId.size());
    for (auto& entry : byId) {
        result.push_back(std::move(entry.second));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const SocialSiteRulePack& a, const SocialSiteRulePack& b) { return canonicallyLess(a.id, b.id); });
    return result;
}

std::vector<SocialSiteRulePack> enabledPacks(const std::vector<SocialSiteRulePack>& packs) {
    std::vector<SocialSiteRulePack> result;
    std::copy_if(packs.begin(), packs.end(), std::back_inserter(result),
                 [](const SocialSiteRulePack& pack) { return pack.enabled; });
    return result;
}

}  // namespace plumloft::SocialRulePackResolver
