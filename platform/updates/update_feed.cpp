#include "platform/updates/update_feed.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace plumloft {
namespace {

std::optional<UpdateFeedEntry> fail(QString* error, const QString& why) {
    if (error) {
        *error = why;
    }
    return std::nullopt;
}

std::optional<std::vector<qint64>> versionParts(const QString& version) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    if (!pattern.match(version).hasMatch()) {
        return std::nullopt;
    }
    std::vector<qint64> parts;
    for (const QString& part : version.split(QLatin1Char('.'))) {
        parts.push_back(part.toLongLong());
    }
    return parts;
}

}  // namespace

bool isAllowedUpdateURL(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    if (url.scheme() != QLatin1String("http")) {
        return false;
    }
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

std::optional<int> compareVersions(const QString& a, const QString& b) {
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    if (!left || !right) {
        return std::nullopt;
    }
    const size_t count = std::max(left->size(), right->size());
    for (size_t i = 0; i < count; ++i) {
        const qint64 l = i < left->size() ? (*left)[i] : 0;
        const qint64 r = i < right->size() ? (*right)[i] : 0;
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    return 0;
}

std::optional<UpdateFeedEntry> parseUpdateFeed(const QByteArray& document, QString* error) {
    if (document.size() > kMaxUpdateFeedBytes) {
        return fail(error, QStringLiteral("the feed is larger than %1 bytes").arg(kMaxUpdateFeedBytes));
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
        return fail(error, QStringLiteral("the feed is not a JSON object"));
    }
    const QJsonObject object = json.object();
    for (const char* key : {"version", "url", "sha256", "signature"}) {
        if (!object.value(QLatin1String(key)).isString()) {
            return fail(error, QStringLiteral("\"%1\" is missing or not a text").arg(QLatin1String(key)));
        }
    }
    UpdateFeedEntry entry;
    entry.version = object.value(QLatin1String("version")).toString();
    if (!versionParts(entry.version)) {
        return fail(error, QStringLiteral("\"version\" is not a dotted number"));
    }
    entry.packageURL = QUrl(object.value(QLatin1String("url")).toString(), QUrl::StrictMode);
    if (!isAllowedUpdateURL(entry.packageURL)) {
        return fail(error, QStringLiteral("\"url\" is not an https address"));
    }
    const QJsonValue size = object.value(QLatin1String("size"));
    const double sizeValue = size.toDouble(-1);
    if (!size.isDouble() || sizeValue < 1 || sizeValue > double(kMaxUpdatePackageBytes) || sizeValue != qint64(sizeValue)) {
        return fail(error, QStringLiteral("\"size\" is not a whole number of bytes within bounds"));
    }
    entry.size = static_cast<qint64>(sizeValue);
    const QString digest = object.value(QLatin1String("sha256")).toString();
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (!hex64.match(digest).hasMatch()) {
        return fail(error, QStringLiteral("\"sha256\" is not 64 hexadecimal digits"));
    }
    entry.sha256 = QByteArray::fromHex(digest.toLatin1());
    const auto signature = QByteArray::fromBase64Encoding(object.value(QLatin1String("signature")).toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    if (!signature || signature.decoded.size() != 64) {
        return fail(error, QStringLiteral("\"signature\" is not a base64 Ed25519 signature"));
    }
    entry.signature = signature.decoded;
    return entry;
}

}  // namespace plumloft
