#pragma once

#include <QString>
#include <optional>
#include <set>
#include <vector>

#include "shared-contracts/social_site_rule_pack.h"

namespace plumloft::SocialFeatureResolver {

// A set of feature ids. Ids are compared as Unicode text (canonically equivalent ids are one id, letter case
// matters); the sets these operations return hold the NFC form.
using FeatureIDSet = std::set<QString>;

// What a user who has not chosen gets: the first difficulty level's features, or the recommended features
// when the pack has no levels. Locked features are on anyway and never listed.
FeatureIDSet defaultFeatureIDs(const SocialSiteRulePack& pack);
// The level's ids that name a feature of the pack that is not locked.
FeatureIDSet levelFeatureIDs(const SocialDifficultyLevel& level, const SocialSiteRulePack& pack);
// The first level whose feature set equals the user's choice (ignoring locked and unknown ids); absent for a
// custom choice.
std::optional<SocialDifficultyLevel> matchingLevel(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs);
bool isFeatureOn(const SocialFeature& feature, const FeatureIDSet& enabledFeatureIDs);
// Switched on along with the selected features (one level deep, not transitive).
FeatureIDSet shadowedFeatureIDs(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs);
// Switched off by the selected features; a locked feature or one with an entry override is never withheld.
FeatureIDSet withheldFeatureIDs(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs);
// The features that apply, in the pack's order.
std::vector<SocialFeature> activeFeatures(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs);
// The pack with the active features' rules merged in; features only ever add to the pack's own lists.
SocialSiteRulePack effectivePack(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs);

}  // namespace plumloft::SocialFeatureResolver
