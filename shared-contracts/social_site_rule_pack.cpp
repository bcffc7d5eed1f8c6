#include "shared-contracts/social_site_rule_pack.h"

#include "platform/foundation/json.h"
#include "shared-contracts/canonical_text.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {

std::optional<SocialSiteRulePack> SocialSiteRulePack::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    SocialSiteRulePack p;
    // Read in the order of the record's memberwise form; the first malformed key is the one reported.
    p.id = reader.string(QStringLiteral("id"));
    p.packVersion = reader.int64(QStringLiteral("packVersion"));
    p.enabled = reader.boolean(QStringLiteral("enabled"));
    p.displayName = reader.string(QStringLiteral("displayName"));
    p.entryURL = reader.string(QStringLiteral("entryURL"));
    p.accountURL = reader.optionalString(QStringLiteral("accountURL"));
    p.userAgent = reader.optionalString(QStringLiteral("userAgent"));
    p.pipEnabled = reader.boolean(QStringLiteral("pipEnabled"));
    p.prefersDesktopContentMode = reader.boolean(QStringLiteral("prefersDesktopContentMode"));
    p.respectsBottomSafeArea = reader.boolean(QStringLiteral("respectsBottomSafeArea"));
    p.backdropColorHex = reader.optionalString(QStringLiteral("backdropColorHex"));
    p.allowedHosts = reader.stringArray(QStringLiteral("allowedHosts"));
    p.followsExternalLinks = reader.boolean(QStringLiteral("followsExternalLinks"));
    p.urlBlock = reader.stringArray(QStringLiteral("urlBlock"));
    p.blocksImages = reader.boolean(QStringLiteral("blocksImages"));
    p.urlRewrite = records::readList<SocialURLRewrite>(reader, QStringLiteral("urlRewrite"));
    p.copiedLinkRewrite = records::readList<SocialURLRewrite>(reader, QStringLiteral("copiedLinkRewrite"));
    p.cssHide = reader.stringArray(QStringLiteral("cssHide"));
    p.cssRaw = reader.stringArray(QStringLiteral("cssRaw"));
    p.grayscale = reader.boolean(QStringLiteral("grayscale"));
    p.jsFeatures = reader.stringArray(QStringLiteral("jsFeatures"));
    p.canaries = reader.stringArray(QStringLiteral("canaries"));
    p.hints = records::readList<SocialHint>(reader, QStringLiteral("hints"));
    p.overlayGuards = records::readList<SocialOverlayGuard>(reader, QStringLiteral("overlayGuards"));
    p.features = records::readList<SocialFeature>(reader, QStringLiteral("features"));
    p.difficultyLevels = records::readList<SocialDifficultyLevel>(reader, QStringLiteral("difficultyLevels"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return p;
}

OrderedJson SocialSiteRulePack::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("id"), id)
        .insert(QStringLiteral("packVersion"), packVersion)
        .insert(QStringLiteral("enabled"), enabled)
        .insert(QStringLiteral("displayName"), displayName)
        .insert(QStringLiteral("entryURL"), entryURL);
    json.insertOptional(QStringLiteral("accountURL"), accountURL);
    json.insert(QStringLiteral("allowedHosts"), OrderedJson::stringArray(allowedHosts))
        .insert(QStringLiteral("followsExternalLinks"), followsExternalLinks);
    json.insertOptional(QStringLiteral("userAgent"), userAgent);
    json.insert(QStringLiteral("pipEnabled"), pipEnabled)
        .insert(QStringLiteral("respectsBottomSafeArea"), respectsBottomSafeArea);
    json.insertOptional(QStringLiteral("backdropColorHex"), backdropColorHex);
    json.insert(QStringLiteral("prefersDesktopContentMode"), prefersDesktopContentMode)
        .insert(QStringLiteral("urlBlock"), OrderedJson::stringArray(urlBlock))
        .insert(QStringLiteral("blocksImages"), blocksImages)
        .insert(QStringLiteral("urlRewrite"), OrderedJson::arrayOf(urlRewrite))
        .insert(QStringLiteral("copiedLinkRewrite"), OrderedJson::arrayOf(copiedLinkRewrite))
        .insert(QStringLiteral("cssHide"), OrderedJson::stringArray(cssHide))
        .insert(QStringLiteral("cssRaw"), OrderedJson::stringArray(cssRaw))
        .insert(QStringLiteral("grayscale"), grayscale)
        .insert(QStringLiteral("jsFeatures"), OrderedJson::stringArray(jsFeatures))
        .insert(QStringLiteral("canaries"), OrderedJson::stringArray(canaries))
        .insert(QStringLiteral("hints"), OrderedJson::arrayOf(hints))
        .insert(QStringLiteral("overlayGuards"), OrderedJson::arrayOf(overlayGuards))
        .insert(QStringLiteral("features"), OrderedJson::arrayOf(features))
        .insert(QStringLiteral("difficultyLevels"), OrderedJson::arrayOf(difficultyLevels));
    return json;
}

bool operator==(const SocialSiteRulePack& a, const SocialSiteRulePack& b) {
    return canonicallyEqual(a.id, b.id) && a.packVersion == b.packVersion && a.enabled == b.enabled &&
           canonicallyEqual(a.displayName, b.displayName) && canonicallyEqual(a.entryURL, b.entryURL) &&
           canonicallyEqual(a.accountURL, b.accountURL) && canonicallyEqual(a.allowedHosts, b.allowedHosts) &&
           a.followsExternalLinks == b.followsExternalLinks && canonicallyEqual(a.userAgent, b.userAgent) &&
           a.pipEnabled == b.pipEnabled && a.prefersDesktopContentMode == b.prefersDesktopContentMode &&
           a.respectsBottomSafeArea == b.respectsBottomSafeArea && canonicallyEqual(a.backdropColorHex, b.backdropColorHex) &&
           canonicallyEqual(a.urlBlock, b.urlBlock) && a.blocksImages == b.blocksImages && a.urlRewrite == b.urlRewrite &&
           a.copiedLinkRewrite == b.copiedLinkRewrite && canonicallyEqual(a.cssHide, b.cssHide) &&
           canonicallyEqual(a.cssRaw, b.cssRaw) && a.grayscale == b.grayscale && canonicallyEqual(a.jsFeatures, b.jsFeatures) &&
           canonicallyEqual(a.canaries, b.canaries) && a.hints == b.hints && a.overlayGuards == b.overlayGuards &&
           a.features == b.features && a.difficultyLevels == b.difficultyLevels;
}

}  // namespace plumloft
