#include "shared-core/social_install_nag_redeemer.h"

#include <QUrlQuery>

#include "platform/foundation/text.h"
#include "shared-core/web_url.h"

namespace plumloft::SocialInstallNagRedeemer {
namespace {

// The first query item named exactly `name`, percent-decoded ("+" stays a plus sign).
std::optional<QString> firstQueryValue(const QUrl& url, const QString& name) {
    if (!url.hasQuery()) {
        return std::nullopt;
    }
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items) {
        if (item.first == name) {
            return item.second;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<QUrl> unwrapRedirect(const QUrl& url) {
    for (const QString& key : {QStringLiteral("redirect_url"), QStringLiteral("deep_link_value"), QStringLiteral("af_dp")}) {
        if (const auto value = firstQueryValue(url, key)) {
            if (auto carried = web_url::parse(*value)) {
                return carried;
            }
        }
    }
    return std::nullopt;
}

std::optional<QUrl> searchURL(const QUrl& url) {
    if (web_url::scheme(url) != appURLScheme) {
        return std::nullopt;
    }
    const bool hostForm = text::lowercased(url.host()) == QLatin1String("search");
    QString path = url.path(QUrl::FullyDecoded);
    while (path.startsWith(u'/')) {
        path.remove(0, 1);
    }
    while (path.endsWith(u'/')) {
        path.chop(1);
    }
    if (!hostForm && path != QLatin1String("search")) {
        return std::nullopt;
    }
    const auto keyword = firstQueryValue(url, QStringLiteral("keyword"));
    if (!keyword || text::trimmed(*keyword).isEmpty()) {
        return std::nullopt;
    }
    QUrl result;
    result.setScheme(QStringLiteral("https"));
    result.setHost(websiteHost);
    result.setPath(QStringLiteral("/search"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QString(*keyword).replace(u'%', QStringLiteral("%25")));
    result.setQuery(query);
    return result;
}

std::optional<QUrl> redeem(const QUrl& promptLink) {
    const auto carried = unwrapRedirect(promptLink);
    return carried ? searchURL(*carried) : std::nullopt;
}

}  // namespace plumloft::SocialInstallNagRedeemer
