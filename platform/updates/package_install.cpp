#include "platform/updates/package_install.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace plumloft {

namespace {

constexpr char kMarkPath[] = "share/plumloft/package-managed";
// The mark holds one package name; a larger file is not the package's.
constexpr qint64 kMarkLimit = 256;

// The file's contents up to `limit` bytes; none when it cannot be read or is longer.
std::optional<QByteArray> readBounded(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray contents = file.read(limit + 1);
    if (contents.size() > limit) {
        return std::nullopt;
    }
    return contents;
}

}  // namespace

QString PackageInstall::removalCommand() const {
    return QStringLiteral("sudo apt purge ") + packageName;
}

std::optional<PackageInstall> packageInstallOf(const QString& prefix, const QString& dpkgInfo) {
    const QString mark = QDir::cleanPath(QDir(prefix).absoluteFilePath(QString::fromLatin1(kMarkPath)));
    const std::optional<QByteArray> contents = readBounded(mark, kMarkLimit);
    if (!contents) {
        return std::nullopt;
    }
    const QString name = QString::fromLatin1(contents->trimmed());
    // Only a name as Debian allows it is ever put into a command shown to the user.
    static const QRegularExpression debianName(QStringLiteral("^[a-z0-9][a-z0-9+.-]+$"));
    if (!debianName.match(name).hasMatch()) {
        return std::nullopt;
    }
    // dpkg lists every path a package installed, one a line; the mark must be one of them.
    QFile record(QDir(dpkgInfo).filePath(name + QStringLiteral(".list")));
    if (!record.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray wanted = mark.toUtf8();
    while (!record.atEnd()) {
        if (record.readLine().trimmed() == wanted) {
            return PackageInstall{name};
        }
    }
    return std::nullopt;
}

}  // namespace plumloft
