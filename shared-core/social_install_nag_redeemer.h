#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace plumloft::SocialInstallNagRedeemer {

// The short-video app whose search links its mobile site shows in open-in-the-app prompts.
inline const QString appURLScheme = QStringLiteral("snssdk1233");
inline const QString websiteHost = QStringLiteral("www.tiktok.com");

// The web page the app would have opened for a prompt link; only app search links are redeemed.
std::optional<QUrl> redeem(const QUrl& promptLink);
// The URL carried under "redirect_url", "deep_link_value" or "af_dp" (first that parses wins).
std::optional<QUrl> unwrapRedirect(const QUrl& url);
// The website's search page for an app search link with a keyword.
std::optional<QUrl> searchURL(const QUrl& url);

}  // namespace plumloft::SocialInstallNagRedeemer
