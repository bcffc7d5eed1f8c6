#pragma once

#include <QString>
#include <optional>

namespace plumloft::SocialAuthHosts {

// Sign-in services that social sites send the user through. Prefixes end in a dot so that any top-level
// domain matches ("accounts.google.de").
inline const QString googleAccountsPrefix = QStringLiteral("accounts.google.");
inline const QString youTubeAccountsPrefix = QStringLiteral("accounts.youtube.");
inline const QString appleIdHost = QStringLiteral("appleid.apple.com");
inline const QString microsoftWorkHost = QStringLiteral("login.microsoftonline.com");
inline const QString microsoftPersonalHost = QStringLiteral("login.live.com");

bool isAuthHost(const std::optional<QString>& host);
// True when the lower-cased path contains "/oauth", "/dialog/" or "/authorize" anywhere.
bool isAuthPath(const std::optional<QString>& path);
// A sign-in host, or any present host (even empty) with a sign-in path.
bool isAuthURL(const std::optional<QString>& host, const std::optional<QString>& path);

}  // namespace plumloft::SocialAuthHosts
