#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "shared-contracts/social_site_rule_pack.h"

namespace plumloft {

// The registered domains that the built-in path guards and redirect scripts act on. Configuration values:
// a deployment (or a test against pages of its own) may point them elsewhere.
struct SocialSiteDomains {
    QString instagram = QStringLiteral("instagram.com");
    QString tiktok = QStringLiteral("tiktok.com");
    QString facebook = QStringLiteral("facebook.com");
    QString linkedin = QStringLiteral("linkedin.com");
    QString youtube = QStringLiteral("youtube.com");
};

// Turns a site's rule pack (normally the effective pack) into the page scripts the in-app social browser
// injects. Every script is one self-contained function expression; per-site values reach a script only
// through the JSON object filled into its placeholder. Reporting scripts post to the "plBrowser" message
// handler; a missing handler is ignored. All operations are pure and may run on any thread.
namespace SocialScriptBuilder {

inline const QString identifier = QStringLiteral("PlumLoftSocial");
inline const QString messageHandlerName = QStringLiteral("plBrowser");
inline constexpr int canarySettleMs = 3500;
inline const QString mediaBackgroundResumeFeature = QStringLiteral("mediaBackgroundResume");

// How the overlay guard's swipe-to-return behaves, when the caller overrides what the guards say.
struct OverlayReturnOverride {
    enum class Kind { DelayMs, Disabled };
    Kind kind = Kind::Disabled;
    qint64 delayMs = 0;  // for DelayMs; negative counts as 0

    static OverlayReturnOverride delay(qint64 ms) { return {Kind::DelayMs, ms}; }
    static OverlayReturnOverride disabled() { return {Kind::Disabled, 0}; }
    friend bool operator==(const OverlayReturnOverride& a, const OverlayReturnOverride& b) {
        return a.kind == b.kind && (a.kind == Kind::Disabled || a.delayMs == b.delayMs);
    }
};

// The last two labels of the entry URL's host ("www.instagram.com" gives "instagram.com"); "" when the
// URL does not parse or has no host.
QString siteHost(const QString& entryURL);

// The page configuration (hidden elements, raw CSS, grayscale, path stamps, canary check); absent when the
// pack needs none.
std::optional<QString> configScript(const SocialSiteRulePack& pack);
// The feature scripts the pack's jsFeatures name, in that order (a name listed twice gives two copies).
std::vector<QString> featureScripts(const SocialSiteRulePack& pack);
// One path guard or redirect script per recognised jsFeatures entry, in order.
std::vector<QString> routeGuardScripts(const SocialSiteRulePack& pack, const SocialSiteDomains& domains = {});
// The overlay guard for the pack's usable lock guards; absent when there is none. `messageTransform`
// prepares each non-empty return message for display (translation, say).
std::optional<QString> overlayGuardScript(const SocialSiteRulePack& pack,
                                          const std::function<QString(const QString&)>& messageTransform,
                                          const std::optional<OverlayReturnOverride>& override = std::nullopt);

QString externalGrayscaleScript();
QString viewportPinScript(int width);
// Evaluated for their result: "no-video", "unsupported", "already" or "entered"; the number of videos
// asked to play; "silent", "audible" or "muted".
QString enterPictureInPictureScript();
QString resumeVideosScript();
QString mediaStateScript();
// Posts "pipMode" on every presentation-mode change of a video. Built once.
QString pipModeObserverScript();
// Diagnostics for development builds.
QString domProbeScript();
QString apiWatchScript();

}  // namespace SocialScriptBuilder
}  // namespace plumloft
