#include "platform/updates/install_manifest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/foundation/atomic_file.h"

namespace plumloft::install_manifest {
namespace {

constexpr char kHeader[] = "# PlumLoft install manifest: the files this installation put into its prefix\n";
// Far above any real installation; a larger file is not a manifest of ours.
constexpr qint64 kMaxManifestBytes = 4 * 1024 * 1024;

bool isRelativeInside(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/'))) {
        return false;
    }
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::set<QString>> read(const QString& prefix) {
    QFile file(QDir(prefix).filePath(QString::fromLatin1(kPath)));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxManifestBytes) {
        return std::nullopt;
    }
    std::set<QString> files;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (!isRelativeInside(line)) {
            return std::nullopt;
        }
        files.insert(line);
    }
    return files;
}

std::optional<QString> write(const QString& prefix, const std::set<QString>& files) {
    QByteArray text = kHeader;
    for (const QString& path : files) {
        if (!isRelativeInside(path) || path.contains(QLatin1Char('\n'))) {
            return QStringLiteral("the path \"%1\" cannot be listed").arg(path);
        }
        text += path.toUtf8() + '\n';
    }
    const QString manifest = QDir(prefix).filePath(QString::fromLatin1(kPath));
    if (!QDir().mkpath(QFileInfo(manifest).absolutePath())) {
        return QStringLiteral("could not create the folder of ") + manifest;
    }
    QString error;
    if (!writeFileAtomically(manifest, text, &error)) {
        return QStringLiteral("could not write %1: %2").arg(manifest, error);
    }
    return std::nullopt;
}

std::set<QString> filesUnder(const QString& root) {
    const QDir base(root);
    std::set<QString> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isDir() && !entry.isSymLink()) {
            continue;
        }
        const QString relative = base.relativeFilePath(entry.filePath());
        if (relative != QLatin1String(kPath)) {
            files.insert(relative);
        }
    }
    return files;
}

std::optional<QString> foreignContent(const QString& prefix) {
    const std::optional<std::set<QString>> files = read(prefix);
    if (!files) {
        return QStringLiteral("%1 has no readable list of the files PlumLoft installed (%2)")
            .arg(prefix, QString::fromLatin1(kPath));
    }
    // The folders that lead to a listed file.
    std::set<QString> folders;
    for (QString path : *files) {
        for (qsizetype slash = path.lastIndexOf(QLatin1Char('/')); slash > 0; slash = path.lastIndexOf(QLatin1Char('/'))) {
            path.truncate(slash);
            if (!folders.insert(path).second) {
                break;
            }
        }
    }
    folders.insert(QStringLiteral("share"));
    folders.insert(QStringLiteral("share/plumloft"));
    const QDir base(prefix);
    QDirIterator it(prefix, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = base.relativeFilePath(entry.filePath());
        const bool ours = entry.isDir() && !entry.isSymLink() ? folders.count(relative) > 0
                                                              : files->count(relative) > 0 || relative == QLatin1String(kPath);
        if (!ours) {
            return QStringLiteral("%1 holds %2, which PlumLoft did not install").arg(prefix, relative);
        }
    }
    return std::nullopt;
}

}  // namespace plumloft::install_manifest
