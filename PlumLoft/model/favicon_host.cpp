#include "PlumLoft/model/favicon_host.h"

#include <QStringList>

#include "platform/foundation/text.h"

namespace plumloft {

std::optional<QString> normalizedFaviconHost(const QString& pattern) {
    QString host = text::lowercased(text::trimmed(pattern));
    if (const qsizetype scheme = host.indexOf(QStringLiteral("://")); scheme >= 0) {
        host = host.mid(scheme + 3);
    }
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#'), QLatin1Char(':')}) {
        if (const qsizetype at = host.indexOf(end); at >= 0) {
            host.truncate(at);
        }
    }
    while (host.startsWith(QStringLiteral("*."))) {
        host.remove(0, 2);
    }
    if (host.startsWith(QStringLiteral("www."))) {
        host.remove(0, 4);
    }
    const QStringList labels = host.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (labels.size() < 2 || host.contains(QLatin1Char('*'))) {
        return std::nullopt;
    }
    return host;
}

}  // namespace plumloft
