#include "shared-core/social_feature_resolver.h"

#include <algorithm>

#include "shared-contracts/canonical_text.h"

namespace plumloft::SocialFeatureResolver {
namespace {

FeatureIDSet normalized(const FeatureIDSet& ids) {
    FeatureIDSet out;
    for (const QString& id : ids) {
        out.insert(canonicalKey(id));
    }
    return out;
}

bool contains(const FeatureIDSet& normalizedIds, const QString& id) {
    return normalizedIds.count(canonicalKey(id)) > 0;
}

FeatureIDSet unlockedFeatureIDs(const SocialSiteRulePack& pack) {
    FeatureIDSet ids;
    for (const SocialFeature& feature : pack.features) {
        if (!feature.isLocked()) {
            ids.insert(canonicalKey(feature.id));
        }
    }
    return ids;
}

// The features switched on by the user (and locked ones), after thinning entry overrides down to the last.
std::vector<SocialFeature> selectedFeatures(const SocialSiteRulePack& pack, const FeatureIDSet& enabled) {
    std::vector<SocialFeature> kept;
    for (const SocialFeature& feature : pack.features) {
        if (feature.isLocked() || contains(enabled, feature.id)) {
            kept.push_back(feature);
        }
    }
    std::vector<QString> overriding;
    for (const SocialFeature& feature : kept) {
        if (feature.entryOverride) {
            overriding.push_back(canonicalKey(feature.id));
        }
    }
    if (overriding.size() < 2) {
        return kept;
    }
    // The features that lose their override are dropped whole, with everything else they contribute.
    const FeatureIDSet losers(overriding.begin(), overriding.end() - 1);
    std::vector<SocialFeature> thinned;
    for (const SocialFeature& feature : kept) {
        if (!contains(losers, feature.id)) {
            thinned.push_back(feature);
        }
    }
    return thinned;
}

FeatureIDSet shadowsOf(const std::vector<SocialFeature>& selected) {
    FeatureIDSet ids;
    for (const SocialFeature& feature : selected) {
        for (const QString& id : feature.shadows) {
            ids.insert(canonicalKey(id));
        }
    }
    return ids;
}

FeatureIDSet withholdsOf(const SocialSiteRulePack& pack, const std::vector<SocialFeature>& selected) {
    FeatureIDSet requested;
    for (const SocialFeature& feature : selected) {
        for (const QString& id : feature.withholds) {
            requested.insert(canonicalKey(id));
        }
    }
    FeatureIDSet result;
    for (const SocialFeature& feature : pack.features) {
        if (!feature.isLocked() && !feature.entryOverride && contains(requested, feature.id)) {
            result.insert(canonicalKey(feature.id));
        }
    }
    return result;
}

void appendAll(std::vector<QString>& to, const std::vector<QString>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

FeatureIDSet levelFeatureIDs(const SocialDifficultyLevel& level, const SocialSiteRulePack& pack) {
    const FeatureIDSet unlocked = unlockedFeatureIDs(pack);
    FeatureIDSet ids;
    for (const QString& id : level.featureIDs) {
        if (contains(unlocked, id)) {
            ids.insert(canonicalKey(id));
        }
    }
    return ids;
}

FeatureIDSet defaultFeatureIDs(const SocialSiteRulePack& pack) {
    if (!pack.difficultyLevels.empty()) {
        return levelFeatureIDs(pack.difficultyLevels.front(), pack);
    }
    FeatureIDSet ids;
    for (const SocialFeature& feature : pack.features) {
        if (feature.isRecommended()) {
            ids.insert(canonicalKey(feature.id));
        }
    }
    return ids;
}

std::optional<SocialDifficultyLevel> matchingLevel(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs) {
    const FeatureIDSet enabled = normalized(enabledFeatureIDs);
    FeatureIDSet chosen;
    for (const QString& id : unlockedFeatureIDs(pack)) {
        if (enabled.count(id)) {
            chosen.insert(id);
        }
    }
    for (const SocialDifficultyLevel& level : pack.difficultyLevels) {
        if (levelFeatureIDs(level, pack) == chosen) {
            return level;
        }
    }
    return std::nullopt;
}

bool isFeatureOn(const SocialFeature& feature, const FeatureIDSet& enabledFeatureIDs) {
    return feature.isLocked() || contains(normalized(enabledFeatureIDs), feature.id);
}

FeatureIDSet shadowedFeatureIDs(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs) {
    return shadowsOf(selectedFeatures(pack, normalized(enabledFeatureIDs)));
}

FeatureIDSet withheldFeatureIDs(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs) {
    return withholdsOf(pack, selectedFeatures(pack, normalized(enabledFeatureIDs)));
}

std::vector<SocialFeature> activeFeatures(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs) {
    const std::vector<SocialFeature> selected = selectedFeatures(pack, normalized(enabledFeatureIDs));
    const FeatureIDSet shadowed = shadowsOf(selected);
    const FeatureIDSet withheld = withholdsOf(pack, selected);
    if (shadowed.empty() && withheld.empty()) {
        return selected;
    }
    FeatureIDSet selectedIds;
    for (const SocialFeature& feature : selected) {
        selectedIds.insert(canonicalKey(feature.id));
    }
    std::vector<SocialFeature> active;
    for (const SocialFeature& feature : pack.features) {
        const QString id = canonicalKey(feature.id);
        if (withheld.count(id)) {
            continue;
        }
        if (selectedIds.count(id) || (shadowed.count(id) && !feature.entryOverride)) {
            active.push_back(feature);
        }
    }
    return active;
}

SocialSiteRulePack effectivePack(const SocialSiteRulePack& pack, const FeatureIDSet& enabledFeatureIDs) {
    SocialSiteRulePack result = pack;
    std::vector<QString> scripts = pack.jsFeatures;
    for (const SocialFeature& feature : activeFeatures(pack, enabledFeatureIDs)) {
        appendAll(result.cssHide, feature.cssHide);
        appendAll(result.cssRaw, feature.cssRaw);
        appendAll(scripts, feature.jsFeatures);
        result.grayscale = result.grayscale || feature.grayscale;
        appendAll(result.urlBlock, feature.extraUrlBlock);
        result.blocksImages = result.blocksImages || feature.blocksImages;
        if (feature.entryOverride) {
            result.entryURL = *feature.entryOverride;
        }
        result.overlayGuards.insert(result.overlayGuards.end(), feature.overlayGuards.begin(), feature.overlayGuards.end());
    }
    // A behaviour named twice would be injected twice; keep the first of each.
    result.jsFeatures.clear();
    FeatureIDSet seen;
    for (const QString& name : scripts) {
        if (seen.insert(canonicalKey(name)).second) {
            result.jsFeatures.push_back(name);
        }
    }
    return result;
}

}  // namespace plumloft::SocialFeatureResolver
