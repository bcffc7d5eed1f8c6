#include "shared-core/web_url.h"

#include "platform/foundation/text.h"

namespace plumloft::web_url {

std::optional<QUrl> parse(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

QString text(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QString> host(const QUrl& url) {
    if (url.authority().isNull() && url.host().isNull()) {
        return std::nullopt;
    }
    return url.host(QUrl::FullyDecoded);
}

std::optional<QString> scheme(const QUrl& url) {
    if (url.scheme().isEmpty()) {
        return std::nullopt;
    }
    return text::lowercased(url.scheme());
}

bool isHttpOrHttps(const QUrl& url) {
    const auto s = scheme(url);
    return s && (*s == QLatin1String("http") || *s == QLatin1String("https"));
}

}  // namespace plumloft::web_url
