#include "PlumLoft/ui-kit/favicon_key.h"

#include <QCryptographicHash>
#include <QUrl>

namespace plumloft::favicon {
namespace {

constexpr qsizetype kMaxHostLength = 253;

bool isHostCharacter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == QLatin1Char('-') || c == QLatin1Char('.');
}

}  // namespace

std::optional<QString> fetchHost(const QString& key) {
    if (key.isEmpty()) {
        return std::nullopt;
    }
    QString host = QString::fromLatin1(QUrl::toAce(key)).toLower();
    if (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    if (host.isEmpty() || host.size() > kMaxHostLength) {
        return std::nullopt;
    }
    for (const QChar c : host) {
        if (!isHostCharacter(c)) {
            return std::nullopt;
        }
    }
    for (const QStringView label : QStringView(host).split(QLatin1Char('.'))) {
        if (label.isEmpty()) {
            return std::nullopt;
        }
    }
    return host;
}

QString cacheFileName(const QString& key) {
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".png");
}

}  // namespace plumloft::favicon
