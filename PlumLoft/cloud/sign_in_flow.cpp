#include "PlumLoft/cloud/sign_in_flow.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

namespace plumloft {

QString makeSignInState() {
    QByteArray bytes(32, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = char(QRandomGenerator::system()->generate() & 0xff);
    }
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QJsonObject decodeIDTokenPayload(const QString& idToken) {
    const QStringList pieces = idToken.split(QLatin1Char('.'));
    QString payload = pieces.size() < 2 ? QString() : pieces[1];
    payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    while (payload.size() % 4 != 0) {
        payload += QLatin1Char('=');
    }
    const auto decoded = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return {};
    }
    return document.object();
}

IDTokenClaims decodeIDTokenClaims(const QString& idToken) {
    const QJsonObject claims = decodeIDTokenPayload(idToken);
    IDTokenClaims result;
    if (claims.value(QStringLiteral("sub")).isString()) {
        result.subject = claims.value(QStringLiteral("sub")).toString();
    }
    if (claims.value(QStringLiteral("email")).isString()) {
        result.email = claims.value(QStringLiteral("email")).toString();
    }
    return result;
}

bool constantTimeEquals(const QString& expected, const std::optional<QString>& received) {
    if (!received) {
        return false;
    }
    const QByteArray a = expected.toUtf8();
    const QByteArray b = received->toUtf8();
    if (a.size() != b.size() || a.isEmpty()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

SignInFlowAddresses::SignInFlowAddresses(const QStringList& allowedHosts) {
    for (const QString& host : allowedHosts) {
        if (!host.trimmed().isEmpty()) {
            hosts_.insert(host.trimmed().toLower());
        }
    }
}

bool SignInFlowAddresses::isSignInFlowURL(const QString& address) const {
    QString text = address.trimmed().toLower();
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://"))) {
        text.prepend(QLatin1String("https://"));
    }
    const QUrl url(text, QUrl::StrictMode);
    QString host = url.host();
    if (!url.isValid() || host.isEmpty()) {
        return false;
    }
    while (host.endsWith(QLatin1Char('.'))) {
        host.chop(1);
    }
    if (host == QLatin1String("127.0.0.1")) {
        return url.path() == QLatin1String("/callback");
    }
    return hosts_.contains(host);
}

}  // namespace plumloft
