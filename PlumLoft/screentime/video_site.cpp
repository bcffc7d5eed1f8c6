#include "PlumLoft/screentime/video_site.h"

#include <QStringList>

#include "platform/foundation/text.h"

namespace plumloft {
namespace {

QStringList pathPieces(const QUrl& url) {
    return url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The decoded value of the first query item named `name`; none when it is missing or has no "=".
std::optional<QString> firstQueryValue(const QUrl& url, const QString& name) {
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding(item.left(equals < 0 ? item.size() : equals).toUtf8());
        if (key != name) {
            continue;
        }
        if (equals < 0) {
            return std::nullopt;
        }
        return QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8());
    }
    return std::nullopt;
}

QString channelKey(const QString& handle) {
    return QLatin1String(kVideoSite.host) + QLatin1Char('/') + text::lowercased(handle);
}

}  // namespace

VideoSiteTarget youTubeTarget(const QString& address, const std::set<QString>& trackedKeys) {
    const QUrl url(address);
    if (!url.isValid()) {
        return std::monostate{};
    }
    const QString host = text::lowercased(url.host());
    if (host.isEmpty()) {
        return std::monostate{};
    }
    if (host == QLatin1String(kVideoSite.shortLinkHost)) {
        const QString id = url.path(QUrl::FullyDecoded).mid(1);
        return id.isEmpty() ? VideoSiteTarget{} : VideoSiteTarget{VideoId{id}};
    }
    if (host != QLatin1String(kVideoSite.host) && host != QLatin1String(kVideoSite.wwwHost) &&
        host != QLatin1String(kVideoSite.mobileHost)) {
        return std::monostate{};
    }
    // A tracked playlist wins over the video playing in it.
    if (const auto list = firstQueryValue(url, QStringLiteral("list"))) {
        const QString key = QLatin1String(kVideoSite.host) + QStringLiteral("/playlist?list=") + *list;
        if (trackedKeys.count(key)) {
            return key;
        }
    }
    const QStringList pieces = pathPieces(url);
    if (!pieces.isEmpty() && pieces.first().startsWith(QLatin1Char('@'))) {
        const QString key = channelKey(pieces.first());
        return trackedKeys.count(key) ? VideoSiteTarget{key} : VideoSiteTarget{};
    }
    if (url.path(QUrl::FullyDecoded) == QLatin1String("/watch")) {
        if (const auto id = firstQueryValue(url, QStringLiteral("v")); id && !id->isEmpty()) {
            return VideoId{*id};
        }
    }
    if (pieces.size() >= 2 && pieces.first() == QLatin1String("shorts")) {
        return VideoId{pieces.at(1)};
    }
    return std::monostate{};
}

std::optional<QString> youTubeChannelLink(const QString& authorAddress) {
    const QUrl url(authorAddress);
    if (!url.isValid()) {
        return std::nullopt;
    }
    const QStringList pieces = pathPieces(url);
    if (pieces.isEmpty() || !pieces.first().startsWith(QLatin1Char('@'))) {
        return std::nullopt;
    }
    return channelKey(pieces.first());
}

std::optional<QUrl> youTubeOEmbedURL(const QString& videoId, const QString& endpoint) {
    QUrl url(endpoint.trimmed(), QUrl::StrictMode);
    if (endpoint.trimmed().isEmpty() || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return std::nullopt;
    }
    const QByteArray watch = QByteArray(kVideoSite.watchAddress) + "?v=" + QUrl::toPercentEncoding(videoId);
    url.setQuery(QStringLiteral("format=json&url=") + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(watch))),
                 QUrl::StrictMode);
    return url;
}

}  // namespace plumloft
