#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

#include "shared-contracts/ordered_json.h"
#include "shared-contracts/social_overlay_guard.h"

namespace plumloft {

// A feature of a site's rule pack that the user can switch on and off; while it applies, its page rules are
// merged into the pack. The tier is plain text: values other than the three named ones survive decoding and
// behave like "optional".
struct SocialFeature {
    static inline const QString lockedTier = QStringLiteral("locked");
    static inline const QString recommendedTier = QStringLiteral("recommended");
    static inline const QString optionalTier = QStringLiteral("optional");

    QString id;
    QString label;
    QString tier = optionalTier;
    std::vector<QString> cssHide;
    std::vector<QString> cssRaw;
    std::vector<QString> jsFeatures;
    bool grayscale = false;
    std::optional<QString> entryOverride;  // an empty text still counts as an override
    std::vector<QString> extraUrlBlock;
    bool blocksImages = false;
    std::vector<SocialOverlayGuard> overlayGuards;
    std::vector<QString> shadows;    // switched on along with this feature
    std::vector<QString> withholds;  // switched off when this feature is selected
    std::vector<QString> guardAllowExtra;
    std::vector<QString> guardGraceExtra;

    bool isLocked() const;
    bool isRecommended() const;

    static std::optional<SocialFeature> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const SocialFeature& a, const SocialFeature& b);
};

}  // namespace plumloft
