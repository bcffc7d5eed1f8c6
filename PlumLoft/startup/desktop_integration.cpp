#include "PlumLoft/startup/desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace plumloft {
namespace {

bool isInside(const QString& path, const QString& folder) {
    const QString cleanFolder = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(cleanFolder);
}

bool belongsTo(const QString& path, const QString& prefix) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        return isInside(QDir(info.absolutePath()).absoluteFilePath(info.symLinkTarget()), prefix);
    }
    if (!info.isFile() || info.suffix() != QLatin1String("desktop")) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray program = QDir(prefix).filePath(QStringLiteral("bin/plumloft")).toUtf8();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("Exec=") && line.contains(program)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QStringList removeDesktopIntegration(const QString& prefix, const QString& dataHome) {
    struct Entry {
        const char* relativePath;
        const char* description;
    };
    const Entry entries[] = {
        {"applications/plumloft.desktop", "the application menu entry"},
        {"icons/hicolor/scalable/apps/plumloft.svg", "the application icon"},
    };
    QStringList removed;
    for (const Entry& entry : entries) {
        const QString path = QDir(dataHome).filePath(QString::fromLatin1(entry.relativePath));
        if (belongsTo(path, prefix) && QFile::remove(path)) {
            removed << QString::fromLatin1(entry.description);
        }
    }
    return removed;
}

}  // namespace plumloft
