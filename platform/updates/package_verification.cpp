#include "platform/updates/package_verification.h"

#include <openssl/evp.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <memory>

#include "platform/updates/update_feed.h"

namespace plumloft {

bool verifyEd25519(const QByteArray& publicKey, QByteArrayView message, const QByteArray& signature) {
    if (publicKey.size() != 32 || signature.size() != 64) {
        return false;
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                    static_cast<size_t>(publicKey.size())),
        EVP_PKEY_free);
    if (!key) {
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

std::optional<QByteArray> parseEd25519PublicKey(const QString& text) {
    const QString trimmed = text.trimmed();
    static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
    if (hex64.match(trimmed).hasMatch()) {
        return QByteArray::fromHex(trimmed.toLatin1());
    }
    const auto decoded = QByteArray::fromBase64Encoding(trimmed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == 32) {
        return decoded.decoded;
    }
    return std::nullopt;
}

std::optional<QString> verifyUpdatePackage(QByteArrayView package, const UpdateFeedEntry& entry, const QByteArray& publicKey) {
    if (package.size() != entry.size) {
        return QStringLiteral("the package has %1 bytes, the feed says %2").arg(package.size()).arg(entry.size);
    }
    if (QCryptographicHash::hash(package, QCryptographicHash::Sha256) != entry.sha256) {
        return QStringLiteral("the package's SHA-256 differs from the feed's");
    }
    if (!verifyEd25519(publicKey, package, entry.signature)) {
        return QStringLiteral("the package's signature does not verify with the update key");
    }
    return std::nullopt;
}

}  // namespace plumloft

namespace plumloft {

std::optional<QString> verifyUpdatePackageFile(const QString& path, const UpdateFeedEntry& entry, const QByteArray& publicKey) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("could not read %1: %2").arg(path, file.errorString());
    }
    if (file.size() != entry.size) {
        return QStringLiteral("the package has %1 bytes, the feed says %2").arg(file.size()).arg(entry.size);
    }
    if (entry.size == 0) {
        return verifyUpdatePackage(QByteArrayView(), entry, publicKey);
    }
    const uchar* mapped = file.map(0, file.size());
    if (!mapped) {
        return QStringLiteral("could not map %1: %2").arg(path, file.errorString());
    }
    std::optional<QString> refusal =
        verifyUpdatePackage(QByteArrayView(reinterpret_cast<const char*>(mapped), file.size()), entry, publicKey);
    file.unmap(const_cast<uchar*>(mapped));
    return refusal;
}

}  // namespace plumloft
