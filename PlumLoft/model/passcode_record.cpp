#include "PlumLoft/model/passcode_record.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace plumloft::PasscodeRecord {
namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
// Far above any count this program writes; a record asking for more is not ours and is not worth the wait.
constexpr qint64 kMaximumIterations = 50'000'000;

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray digest;
};

std::optional<QByteArray> decodeBase64(const QString& text) {
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return *result;
}

std::optional<Parsed> parseRecord(const QString& record) {
    const QStringList parts = record.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 iterations = parts[1].toLongLong(&ok);
    const auto salt = decodeBase64(parts[2]);
    const auto digest = decodeBase64(parts[3]);
    if (!ok || iterations < 1 || iterations > kMaximumIterations || !salt || salt->isEmpty() || !digest ||
        digest->size() != kDigestBytes) {
        return std::nullopt;
    }
    return Parsed{static_cast<int>(iterations), *salt, *digest};
}

std::optional<QByteArray> derive(const QString& passcode, const QByteArray& salt, int iterations) {
    const QByteArray secret = passcode.toUtf8();
    QByteArray digest(kDigestBytes, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                                     reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                                     iterations, EVP_sha256(), kDigestBytes, reinterpret_cast<unsigned char*>(digest.data()));
    if (ok != 1) {
        return std::nullopt;
    }
    return digest;
}

}  // namespace

QString make(const QString& passcode, int iterations) {
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1) {
        return {};
    }
    const auto digest = derive(passcode, salt, iterations);
    if (!digest) {
        return {};
    }
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(digest->toBase64()));
}

bool isRecord(const QString& record) {
    return parseRecord(record).has_value();
}

bool matches(const QString& record, const QString& passcode) {
    const auto parsed = parseRecord(record);
    if (!parsed) {
        return false;
    }
    const auto digest = derive(passcode, parsed->salt, parsed->iterations);
    return digest && CRYPTO_memcmp(digest->constData(), parsed->digest.constData(), kDigestBytes) == 0;
}

bool isLegacyPlainPasscode(const QString& stored) {
    return !stored.isEmpty() && !stored.contains(QLatin1Char('$'));
}

}  // namespace plumloft::PasscodeRecord
