#include "shared-core/kivo_deep_link_parser.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

#include "platform/foundation/text.h"

namespace plumloft::KivoDeepLinkParser {
namespace {

const QString kPrefix = QStringLiteral("PL-");

// Path segments decoded, the leading "/" counting as the first; empty segments (a trailing slash) are none.
QStringList pathSegments(const QUrl& url) {
    const QString path = url.path(QUrl::FullyEncoded);
    QStringList segments;
    if (path.startsWith(u'/')) {
        segments << QStringLiteral("/");
    }
    for (const QString& piece : path.split(u'/', Qt::SkipEmptyParts)) {
        segments << QUrl::fromPercentEncoding(piece.toUtf8());
    }
    return segments;
}

std::optional<QString> fromQuery(const QUrl& url) {
    if (!url.hasQuery()) {
        return std::nullopt;
    }
    // Only the first item named "id" is looked at; an empty one sends parsing on to the path.
    for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (text::lowercased(name) == QLatin1String("id")) {
            return value.isEmpty() ? std::nullopt : std::optional<QString>(normalize(value));
        }
    }
    return std::nullopt;
}

std::optional<QString> fromPath(const QUrl& url) {
    const QStringList segments = pathSegments(url);
    if (segments.size() < 3 || text::lowercased(segments[1]) != QLatin1String("s")) {
        return std::nullopt;
    }
    const QString kind = text::lowercased(segments[2]);
    if (segments.size() >= 4 && (kind == QLatin1String("q") || kind == QLatin1String("n"))) {
        const QString code = text::trimmed(segments[3]);
        return code.isEmpty() ? std::nullopt : std::optional<QString>(normalize(code));
    }
    if (segments[2].isEmpty() || kind == QLatin1String("b") || kind == QLatin1String("q") || kind == QLatin1String("n") ||
        kind == QLatin1String("i")) {
        return std::nullopt;
    }
    return normalize(segments[2]);
}

}  // namespace

QString normalize(const QString& code) {
    static const QRegularExpression separators(QStringLiteral("[?&]"));
    const QStringList pieces = code.split(separators, Qt::SkipEmptyParts);
    const QString kept = pieces.isEmpty() ? code : pieces.first();
    const QString upper = text::trimmed(kept).toUpper();
    if (upper.isEmpty()) {
        return QString();
    }
    return upper.startsWith(kPrefix) ? upper : kPrefix + upper;
}

std::optional<QString> parse(const QUrl& url) {
    auto identifier = fromQuery(url);
    if (!identifier) {
        identifier = fromPath(url);
    }
    // A blank code is no identifier: "PL-" alone, or "", must not reach a lookup.
    if (identifier && identifier->isEmpty()) {
        return std::nullopt;
    }
    return identifier;
}

}  // namespace plumloft::KivoDeepLinkParser
