#include "shared-core/file_system.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/foundation/atomic_file.h"

namespace plumloft {
namespace {

void report(QString* error, const QString& message) {
    if (error) {
        *error = message;
    }
}

}  // namespace

std::optional<QByteArray> SystemFileSystem::contents(const QString& path, QString* error) const {
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        report(error, QStringLiteral("%1 is a folder").arg(path));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report(error, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        report(error, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

bool SystemFileSystem::write(const QByteArray& bytes, const QString& path, QString* error) {
    if (!QFileInfo(path).absoluteDir().exists()) {
        report(error, QStringLiteral("the folder of %1 does not exist").arg(path));
        return false;
    }
    return writeFileAtomically(path, bytes, error);
}

bool SystemFileSystem::removeItem(const QString& path, QString* error) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        report(error, QStringLiteral("%1 does not exist").arg(path));
        return false;
    }
    if (info.isDir() && !info.isSymLink()) {
        if (!QDir(path).removeRecursively()) {
            report(error, QStringLiteral("%1 could not be removed").arg(path));
            return false;
        }
        return true;
    }
    QFile file(path);
    if (!file.remove()) {
        report(error, file.errorString());
        return false;
    }
    return true;
}

bool SystemFileSystem::fileExists(const QString& path) const {
    return QFileInfo::exists(path);
}

}  // namespace plumloft
