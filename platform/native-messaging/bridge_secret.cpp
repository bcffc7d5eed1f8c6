#include "platform/native-messaging/bridge_secret.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/locations.h"

namespace plumloft::BridgeSecret {
namespace {

void setError(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
}

// The file's secret when it is trustworthy; the reason otherwise.
std::optional<QByteArray> readTrusted(const QString& path, QString* error) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        setError(error, QStringLiteral("no secret at %1").arg(path));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        setError(error, QStringLiteral("%1 is not a regular file").arg(path));
        return std::nullopt;
    }
    if (info.st_uid != ::geteuid()) {
        setError(error, QStringLiteral("%1 belongs to another user").arg(path));
        return std::nullopt;
    }
    if ((info.st_mode & 0077) != 0) {
        setError(error, QStringLiteral("%1 can be read by other users").arg(path));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    const QByteArray decoded = QByteArray::fromHex(file.read(kSecretBytes * 2 + 2).trimmed());
    if (decoded.size() != kSecretBytes) {
        setError(error, QStringLiteral("%1 does not hold a secret").arg(path));
        return std::nullopt;
    }
    return decoded;
}

}  // namespace

QString defaultPath() {
    return locations::defaultsDirectory() + QStringLiteral("/bridge-secret");
}

std::optional<QByteArray> ensure(const QString& path, QString* error) {
    QString reason;
    if (auto existing = readTrusted(path, &reason)) {
        return existing;
    }
    QByteArray secret(kSecretBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(secret.data()),
                                         reinterpret_cast<quint32*>(secret.data() + secret.size()));
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("cannot make the folder of %1").arg(path));
        return std::nullopt;
    }
    // A file we do not trust may be a link or another user's: it is replaced, never written through.
    QFile::remove(path);
    if (!writeFileAtomically(path, secret.toHex() + '\n', error, FileAccess::ownerOnly)) {
        return std::nullopt;
    }
    return secret;
}

std::optional<QByteArray> read(const QString& path, QString* error) {
    return readTrusted(path, error);
}

}  // namespace plumloft::BridgeSecret
