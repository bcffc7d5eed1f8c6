#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "shared-contracts/ordered_json.h"
#include "shared-contracts/social_difficulty_level.h"
#include "shared-contracts/social_feature.h"
#include "shared-contracts/social_hint.h"
#include "shared-contracts/social_overlay_guard.h"
#include "shared-contracts/social_url_rewrite.h"

namespace plumloft {

// The rule pack of one social site: where the in-app browser starts, which hosts it keeps the user on, what it
// blocks, rewrites and hides, and which features and difficulty levels the user can choose from. Decoding is
// lenient (every key may be missing or null and gets its default) but a value of the wrong type fails the
// whole document; nothing is trimmed, validated or de-duplicated.
struct SocialSiteRulePack {
    QString id;
    qint64 packVersion = 0;
    bool enabled = false;
    QString displayName;
    QString entryURL;
    std::optional<QString> accountURL;
    std::vector<QString> allowedHosts;
    bool followsExternalLinks = false;
    std::optional<QString> userAgent;
    bool pipEnabled = false;
    bool prefersDesktopContentMode = false;
    bool respectsBottomSafeArea = false;
    std::optional<QString> backdropColorHex;
    std::vector<QString> urlBlock;
    bool blocksImages = false;
    std::vector<SocialURLRewrite> urlRewrite;
    std::vector<SocialURLRewrite> copiedLinkRewrite;
    std::vector<QString> cssHide;
    std::vector<QString> cssRaw;
    bool grayscale = false;
    std::vector<QString> jsFeatures;
    std::vector<QString> canaries;
    std::vector<SocialHint> hints;
    std::vector<SocialOverlayGuard> overlayGuards;
    std::vector<SocialFeature> features;
    std::vector<SocialDifficultyLevel> difficultyLevels;

    static std::optional<SocialSiteRulePack> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const SocialSiteRulePack& a, const SocialSiteRulePack& b);
};

}  // namespace plumloft
