#include "PlumLoft/kivo-engine/kivo_site_match.h"

#include <QRegularExpression>
#include <QUrl>

namespace plumloft {
namespace {

struct HostAndPath {
    QString host;
    QString path;
};

// Reads "https://Host/path?q" as well as "host/path"; lower case throughout.
HostAndPath split(const QString& text) {
    QString trimmed = text.trimmed();
    const bool hasScheme = trimmed.contains(QLatin1String("://"));
    const QUrl url(hasScheme ? trimmed : QStringLiteral("http://") + trimmed);
    if (url.isValid() && !url.host().isEmpty()) {
        return {url.host().toLower(), url.path().toLower()};
    }
    // Not a URL: cut at the first of "/?#" by hand so that a query still never counts.
    const qsizetype end = trimmed.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0) {
        trimmed.truncate(end);
    }
    const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
    return slash < 0 ? HostAndPath{trimmed.toLower(), QString()}
                     : HostAndPath{trimmed.left(slash).toLower(), trimmed.mid(slash).toLower()};
}

}  // namespace

bool kivoSiteMatches(const QString& entry, const QString& address) {
    const QString pattern = entry.trimmed().toLower();
    if (pattern.isEmpty()) {
        return false;
    }
    const HostAndPath page = split(address);
    if (!pattern.contains(QLatin1Char('.'))) {
        return page.host.contains(pattern) || page.path.contains(pattern);
    }
    const HostAndPath site = split(pattern);
    if (site.host.isEmpty()) {
        return false;
    }
    const bool hostMatches = page.host == site.host || page.host.endsWith(QLatin1Char('.') + site.host);
    if (!hostMatches) {
        return false;
    }
    const QString sitePath = site.path == QLatin1String("/") ? QString() : site.path;
    return sitePath.isEmpty() || page.path.startsWith(sitePath);
}

}  // namespace plumloft
