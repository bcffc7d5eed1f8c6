#pragma once

#include <optional>
#include <vector>

#include "shared-contracts/social_rule_packs_config.h"

namespace plumloft::SocialRulePackResolver {

// Merges two rule-pack configurations into one usable pack per site id, sorted by id. A pack is usable when
// its id is not empty, it names at least one allowed host and its entry URL parses with a host; unusable
// packs never take part. Per id the higher packVersion wins; on a tie `override` beats `base`, an earlier
// pack beats a later one within `base`, and a later one beats an earlier one within `override`.
// `enabled` is not looked at: disabled packs are merged and returned like any other.
std::vector<SocialSiteRulePack> resolve(const std::optional<SocialRulePacksConfig>& base,
                                        const std::optional<SocialRulePacksConfig>& override);

// The packs whose `enabled` flag is set, in input order.
std::vector<SocialSiteRulePack> enabledPacks(const std::vector<SocialSiteRulePack>& packs);

}  // namespace plumloft::SocialRulePackResolver
