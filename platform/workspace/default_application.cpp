#include "platform/workspace/default_application.h"

#include <QFile>
#include <QFileInfo>

#include "platform/foundation/locations.h"
#include "platform/workspace/desktop_entry_index.h"

namespace plumloft {
namespace {

// The entries `group` gives `mimeType` in the key file at `path`, in their order; empty when the file, the group
// or the key is missing.
QStringList listedEntries(const QString& path, const QString& group, const QString& mimeType) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        if (!inGroup || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.left(equals).trimmed() != mimeType) {
            continue;
        }
        return line.mid(equals + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

// The id of `entry` ("org.gnome.Nautilus.desktop") when its desktop file lies in one of the applications folders.
std::optional<QString> installedId(const QString& entry, const QStringList& applicationDirs) {
    QString name = entry.trimmed();
    if (!name.endsWith(QLatin1String(".desktop"))) {
        return std::nullopt;
    }
    for (const QString& dir : applicationDirs) {
        QStringList candidates{name};
        // A "-" in an id may stand for a sub-folder ("kde-dolphin.desktop" in "kde/").
        if (const qsizetype dash = name.indexOf(QLatin1Char('-')); dash > 0) {
            candidates << QString(name).replace(dash, 1, QLatin1Char('/'));
        }
        for (const QString& candidate : candidates) {
            if (QFileInfo(dir + QLatin1Char('/') + candidate).isFile()) {
                name.chop(8);
                return name;
            }
        }
    }
    return std::nullopt;
}

QStringList splitDirs(const QString& value, const QString& fallback) {
    const QStringList dirs = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return dirs.isEmpty() ? fallback.split(QLatin1Char(':')) : dirs;
}

}  // namespace

MimeAppsFolders MimeAppsFolders::fromEnvironment() {
    MimeAppsFolders folders;
    folders.configDirs << locations::configHome();
    folders.configDirs << splitDirs(qEnvironmentVariable("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
    folders.applicationDirs = DesktopEntryIndex::defaultApplicationDirs();
    return folders;
}

std::optional<QString> defaultApplicationForMimeType(const QString& mimeType, const MimeAppsFolders& folders,
                                                     const QString& currentDesktop) {
    QStringList listNames;
    for (const QString& desktop : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        listNames << desktop.toLower() + QStringLiteral("-mimeapps.list");
    }
    listNames << QStringLiteral("mimeapps.list");
    for (const QString& dir : folders.configDirs + folders.applicationDirs) {
        for (const QString& listName : listNames) {
            for (const QString& entry :
                 listedEntries(dir + QLatin1Char('/') + listName, QStringLiteral("Default Applications"), mimeType)) {
                if (auto id = installedId(entry, folders.applicationDirs)) {
                    return id;
                }
            }
        }
    }
    for (const QString& dir : folders.applicationDirs) {
        for (const QString& entry :
             listedEntries(dir + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"), mimeType)) {
            if (auto id = installedId(entry, folders.applicationDirs)) {
                return id;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> defaultApplicationForMimeType(const QString& mimeType) {
    return defaultApplicationForMimeType(mimeType, MimeAppsFolders::fromEnvironment(),
                                         qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

}  // namespace plumloft
