#pragma once

// The application a desktop opens a kind of file with, as the freedesktop MIME applications rules choose it.
//
//   defaultApplicationForMimeType(QStringLiteral("inode/directory"))  // "org.gnome.Nautilus": the file manager

#include <QString>
#include <QStringList>
#include <optional>

namespace plumloft {

struct MimeAppsFolders {
    // Where mimeapps.list may lie, most important first: $XDG_CONFIG_HOME, then each of $XDG_CONFIG_DIRS.
    QStringList configDirs;
    // The applications folders, most important first: under $XDG_DATA_HOME, then under each of $XDG_DATA_DIRS.
    QStringList applicationDirs;

    static MimeAppsFolders fromEnvironment();
};

// The desktop-file id (without ".desktop") of the default application for `mimeType`. The "Default Applications"
// of each folder's "<desktop>-mimeapps.list" (for each name of `currentDesktop`, XDG_CURRENT_DESKTOP's
// colon-separated list, lower-cased) and then its "mimeapps.list" are read in folder order, config folders before
// applications folders; the first listed entry that is installed wins. Without one, the first installed handler
// that an applications folder's mimeinfo.cache lists. None when no installed application handles the type.
std::optional<QString> defaultApplicationForMimeType(const QString& mimeType, const MimeAppsFolders& folders,
                                                     const QString& currentDesktop);
// The same for the session this program runs in.
std::optional<QString> defaultApplicationForMimeType(const QString& mimeType);

}  // namespace plumloft
