#include "shared-core/social_auth_hosts.h"

#include "platform/foundation/text.h"

namespace plumloft::SocialAuthHosts {

bool isAuthHost(const std::optional<QString>& host) {
    if (!host) {
        return false;
    }
    const QString lower = text::lowercased(*host);
    if (lower.isEmpty()) {
        return false;
    }
    return lower.startsWith(googleAccountsPrefix) || lower.startsWith(youTubeAccountsPrefix) || lower == appleIdHost ||
           lower == microsoftWorkHost || lower == microsoftPersonalHost ||
           lower.endsWith(QLatin1Char('.') + microsoftPersonalHost);
}

bool isAuthPath(const std::optional<QString>& path) {
    if (!path) {
        return false;
    }
    const QString lower = text::lowercased(*path);
    return lower.contains(QLatin1String("/oauth")) || lower.contains(QLatin1String("/dialog/")) ||
           lower.contains(QLatin1String("/authorize"));
}

bool isAuthURL(const std::optional<QString>& host, const std::optional<QString>& path) {
    if (isAuthHost(host)) {
        return true;
    }
    return path && host && isAuthPath(path);
}

}  // namespace plumloft::SocialAuthHosts
