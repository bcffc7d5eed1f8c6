#include "shared-contracts/social_feature.h"

#include "platform/foundation/json.h"
#include "shared-contracts/canonical_text.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

bool SocialFeature::isLocked() const {
    return canonicallyEqual(tier, lockedTier);
}

bool SocialFeature::isRecommended() const {
    return canonicallyEqual(tier, recommendedTier);
}

std::optional<SocialFeature> SocialFeature::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    SocialFeature f;
    f.id = reader.string(QStringLiteral("id"));
    f.label = reader.string(QStringLiteral("label"));
    f.tier = reader.string(QStringLiteral("tier"), optionalTier);
    f.cssHide = reader.stringArray(QStringLiteral("cssHide"));
    f.cssRaw = reader.stringArray(QStringLiteral("cssRaw"));
    f.jsFeatures = reader.stringArray(QStringLiteral("jsFeatures"));
    f.grayscale = reader.boolean(QStringLiteral("grayscale"));
    f.entryOverride = reader.optionalString(QStringLiteral("entryOverride"));
    f.extraUrlBlock = reader.stringArray(QStringLiteral("extraUrlBlock"));
    f.blocksImages = reader.boolean(QStringLiteral("blocksImages"));
    f.overlayGuards = records::readList<SocialOverlayGuard>(reader, QStringLiteral("overlayGuards"));
    f.shadows = reader.stringArray(QStringLiteral("shadows"));
    f.withholds = reader.stringArray(QStringLiteral("withholds"));
    f.guardAllowExtra = reader.stringArray(QStringLiteral("guardAllowExtra"));
    f.guardGraceExtra = reader.stringArray(QStringLiteral("guardGraceExtra"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return f;
}

OrderedJson SocialFeature::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("label"), label)
        .insert(QStringLiteral("tier"), tier)
        .insert(QStringLiteral("cssHide"), OrderedJson::stringArray(cssHide))
        .insert(QStringLiteral("jsFeatures"), OrderedJson::stringArray(jsFeatures))
        .insert(QStringLiteral("grayscale"), grayscale);
    json.insertOptional(QStringLiteral("entryOverride"), entryOverride);
    json.insert(QStringLiteral("extraUrlBlock"), OrderedJson::stringArray(extraUrlBlock))
        .insert(QStringLiteral("blocksImages"), blocksImages)
        .insert(QStringLiteral("overlayGuards"), OrderedJson::arrayOf(overlayGuards))
        .insert(QStringLiteral("shadows"), OrderedJson::stringArray(shadows))
        .insert(QStringLiteral("withholds"), OrderedJson::stringArray(withholds))
        .insert(QStringLiteral("cssRaw"), OrderedJson::stringArray(cssRaw))
        .insert(QStringLiteral("guardAllowExtra"), OrderedJson::stringArray(guardAllowExtra))
        .insert(QStringLiteral("guardGraceExtra"), OrderedJson::stringArray(guardGraceExtra));
    return json;
}

bool operator==(const SocialFeature& a, const SocialFeature& b) {
    return canonicallyEqual(a.id, b.id) && canonicallyEqual(a.label, b.label) && canonicallyEqual(a.tier, b.tier) &&
           canonicallyEqual(a.cssHide, b.cssHide) && canonicallyEqual(a.cssRaw, b.cssRaw) &&
           canonicallyEqual(a.jsFeatures, b.jsFeatures) && a.grayscale == b.grayscale &&
           canonicallyEqual(a.entryOverride, b.entryOverride) && canonicallyEqual(a.extraUrlBlock, b.extraUrlBlock) &&
           a.blocksImages == b.blocksImages && a.overlayGuards == b.overlayGuards && canonicallyEqual(a.shadows, b.shadows) &&
           canonicallyEqual(a.withholds, b.withholds) && canonicallyEqual(a.guardAllowExtra, b.guardAllowExtra) &&
           canonicallyEqual(a.guardGraceExtra, b.guardGraceExtra);
}

}  // namespace plumloft
