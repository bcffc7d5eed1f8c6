#include "shared-core/social_script_builder.h"

#include <map>

#include "shared-contracts/ordered_json.h"
#include "shared-core/social_script_texts.h"
#include "shared-core/web_url.h"

namespace plumloft::SocialScriptBuilder {
namespace {

enum class Site { Instagram, TikTok, Facebook, LinkedIn, YouTube };

const QString& domainOf(Site site, const SocialSiteDomains& domains) {
    switch (site) {
    case Site::Instagram:
        return domains.instagram;
    case Site::TikTok:
        return domains.tiktok;
    case Site::Facebook:
        return domains.facebook;
    case Site::LinkedIn:
        return domains.linkedin;
    case Site::YouTube:
        return domains.youtube;
    }
    return domains.instagram;
}

struct PathGuardMode {
    Site site;
    std::vector<QString> allow;  // empty: deny-list mode
    QString home;
    QString login;
    std::vector<QString> blockExact;
    std::vector<QString> blockPrefix;
    std::vector<QString> graceExact;
    bool hideBounced = false;
};

const std::map<QString, PathGuardMode>& pathGuardModes() {
    static const std::map<QString, PathGuardMode> modes = {
        {QStringLiteral("igDmsOnly"),
         {Site::Instagram, {"/direct", "/accounts/", "/challenge"}, "/direct/inbox/", "/accounts/login/", {}, {}, {}, false}},
        {QStringLiteral("ttFollowingOnly"),
         {Site::TikTok,
          {"/following", "/@", "/search", "/messages", "/inbox", "/activity", "/login", "/signup", "/setting", "/legal"},
          "/following",
          "/login",
          {},
          {},
          {},
          true}},
        {QStringLiteral("ttDmsOnly"),
         {Site::TikTok,
          {"/messages", "/inbox", "/activity", "/login", "/signup", "/setting", "/legal"},
          "/messages",
          "/login",
          {},
          {},
          {},
          true}},
        {QStringLiteral("fbMarketplaceOnly"),
         {Site::Facebook,
          {"/marketplace", "/photo", "/login", "/checkpoint", "/recover", "/settings", "/privacy", "/help"},
          "/marketplace/",
          "/login",
          {},
          {},
          {"/"},
          false}},
        {QStringLiteral("liJobsOnly"),
         {Site::LinkedIn,
          {"/jobs", "/messaging", "/in/", "/company/", "/school/", "/login", "/uas", "/checkpoint", "/authwall",
           "/mypreferences"},
          "/jobs/",
          "/login",
          {},
          {},
          {},
          false}},
        {QStringLiteral("liDmsOnly"),
         {Site::LinkedIn, {}, "/messaging/", "/login", {"/", "/feed", "/feed/"}, {"/notifications"}, {}, true}},
    };
    return modes;
}

// Redirect scripts and the site whose registered domain they are confined to (none: any page).
const std::map<QString, std::optional<Site>>& redirectScriptTable() {
    static const std::map<QString, std::optional<Site>> table = {
        {QStringLiteral("igSuggestedPrune"), std::nullopt},
        {QStringLiteral("ytShortsRedirect"), Site::YouTube},
        {QStringLiteral("fbReelsRedirect"), Site::Facebook},
    };
    return table;
}

QString fill(const QString& templateText, const QString& token, const QString& value) {
    return QString(templateText).replace(token, value);
}

std::optional<QString> encode(const OrderedJson& json, const OrderedJson::WriteOptions& options) {
    const auto bytes = json.serialized(options);
    if (!bytes) {
        return std::nullopt;
    }
    return QString::fromUtf8(*bytes);
}

QString pathGuardScript(const PathGuardMode& mode, const SocialFeature* feature, const SocialSiteDomains& domains) {
    std::vector<QString> allow = mode.allow;
    // An empty allow list means deny-list mode: extras must not turn it into an allow list.
    if (feature && !allow.empty()) {
        allow.insert(allow.end(), feature->guardAllowExtra.begin(), feature->guardAllowExtra.end());
    }
    std::vector<QString> grace = mode.graceExact;
    if (feature) {
        grace.insert(grace.end(), feature->guardGraceExtra.begin(), feature->guardGraceExtra.end());
    }
    OrderedJson config = OrderedJson::object();
    config.insert(QStringLiteral("host"), domainOf(mode.site, domains))
        .insert(QStringLiteral("allow"), OrderedJson::stringArray(allow))
        .insert(QStringLiteral("blockExact"), OrderedJson::stringArray(mode.blockExact))
        .insert(QStringLiteral("blockPrefix"), OrderedJson::stringArray(mode.blockPrefix))
        .insert(QStringLiteral("graceExact"), OrderedJson::stringArray(grace))
        .insert(QStringLiteral("home"), mode.home)
        .insert(QStringLiteral("login"), mode.login)
        .insert(QStringLiteral("hideBounced"), mode.hideBounced);
    const auto json = encode(config, {.sortedKeys = true, .escapeSlashes = false});
    return json ? fill(social_script_texts::pathGuardTemplate(), QStringLiteral("__PL_GUARD__"), *json) : QString();
}

}  // namespace

QString siteHost(const QString& entryURL) {
    const auto url = web_url::parse(entryURL);
    if (!url) {
        return QString();
    }
    const auto host = web_url::host(*url);
    if (!host || host->isEmpty()) {
        return QString();
    }
    const QStringList labels = host->split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (labels.size() < 2) {
        return *host;
    }
    return labels[labels.size() - 2] + QLatin1Char('.') + labels.back();
}

std::optional<QString> configScript(const SocialSiteRulePack& pack) {
    if (pack.cssHide.empty() && pack.cssRaw.empty() && pack.canaries.empty() && !pack.grayscale) {
        return std::nullopt;
    }
    OrderedJson config = OrderedJson::object();
    config.insert(QStringLiteral("cssHide"), OrderedJson::stringArray(pack.cssHide))
        .insert(QStringLiteral("cssRaw"), OrderedJson::stringArray(pack.cssRaw))
        .insert(QStringLiteral("canaries"), OrderedJson::stringArray(pack.canaries))
        .insert(QStringLiteral("grayscale"), pack.grayscale)
        .insert(QStringLiteral("settleMs"), canarySettleMs)
        .insert(QStringLiteral("host"), siteHost(pack.entryURL));
    const auto json = encode(config, {.sortedKeys = false, .escapeSlashes = true});
    if (!json) {
        return std::nullopt;
    }
    return fill(social_script_texts::configTemplate(), QStringLiteral("__PL_CONFIG__"), *json);
}

std::vector<QString> featureScripts(const SocialSiteRulePack& pack) {
    std::vector<QString> scripts;
    const auto& table = social_script_texts::featureScripts();
    for (const QString& name : pack.jsFeatures) {
        if (const auto it = table.find(name); it != table.end()) {
            scripts.push_back(it->second);
        }
    }
    return scripts;
}

std::vector<QString> routeGuardScripts(const SocialSiteRulePack& pack, const SocialSiteDomains& domains) {
    std::vector<QString> scripts;
    for (const QString& name : pack.jsFeatures) {
        if (const auto mode = pathGuardModes().find(name); mode != pathGuardModes().end()) {
            // The first feature that lists the guard supplies its extra paths.
            const SocialFeature* source = nullptr;
            for (const SocialFeature& feature : pack.features) {
                if (std::find(feature.jsFeatures.begin(), feature.jsFeatures.end(), name) != feature.jsFeatures.end()) {
                    source = &feature;
                    break;
                }
            }
            scripts.push_back(pathGuardScript(mode->second, source, domains));
        } else if (const auto redirect = redirectScriptTable().find(name); redirect != redirectScriptTable().end()) {
            const QString domain = redirect->second ? domainOf(*redirect->second, domains) : QString();
            const QString literal = QString::fromUtf8(OrderedJson(domain).serialized().value_or("\"\""));
            scripts.push_back(social_script_texts::redirectScript(name, literal));
        }
    }
    return scripts;
}

std::optional<QString> overlayGuardScript(const SocialSiteRulePack& pack,
                                          const std::function<QString(const QString&)>& messageTransform,
                                          const std::optional<OverlayReturnOverride>& override) {
    bool swipeAllowed = true;
    qint64 delay = 0;
    if (override) {
        if (override->kind == OverlayReturnOverride::Kind::Disabled) {
            swipeAllowed = false;
        } else if (override->delayMs > 0) {
            delay = override->delayMs;
        }
    }
    OrderedJson guards = OrderedJson::array();
    for (const SocialOverlayGuard& guard : pack.overlayGuards) {
        if (guard.mode != SocialOverlayGuard::lockMode || guard.marker.isEmpty()) {
            continue;
        }
        const QString message =
            guard.returnMessage.isEmpty() || !messageTransform ? QString() : messageTransform(guard.returnMessage);
        guards.append(OrderedJson::object()
                          .insert(QStringLiteral("marker"), guard.marker)
                          .insert(QStringLiteral("returnOnSwipe"), guard.returnOnSwipe && swipeAllowed)
                          .insert(QStringLiteral("returnPathPrefix"), guard.returnPathPrefix)
                          .insert(QStringLiteral("returnMessage"), message));
    }
    if (guards.elements().empty()) {
        return std::nullopt;
    }
    OrderedJson config = OrderedJson::object();
    config.insert(QStringLiteral("host"), siteHost(pack.entryURL))
        .insert(QStringLiteral("guards"), guards)
        .insert(QStringLiteral("returnDelayMs"), delay);
    const auto json = encode(config, {.sortedKeys = true, .escapeSlashes = false});
    if (!json) {
        return std::nullopt;
    }
    return fill(social_script_texts::overlayGuardTemplate(), QStringLiteral("__PL_CONFIG__"), *json);
}

QString externalGrayscaleScript() {
    return social_script_texts::externalGrayscale();
}

QString viewportPinScript(int width) {
    return social_script_texts::viewportPin(width);
}

QString enterPictureInPictureScript() {
    return social_script_texts::enterPictureInPicture();
}

QString resumeVideosScript() {
    return social_script_texts::resumeVideos();
}

QString mediaStateScript() {
    return social_script_texts::mediaState();
}

QString pipModeObserverScript() {
    static const QString script =
        fill(social_script_texts::pipObserverTemplate(), QStringLiteral("__PL_HANDLER__"), messageHandlerName);
    return script;
}

QString domProbeScript() {
    return social_script_texts::domProbe();
}

QString apiWatchScript() {
    return social_script_texts::apiWatch();
}

}  // namespace plumloft::SocialScriptBuilder
