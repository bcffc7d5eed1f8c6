#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "platform/workspace/desktop_entry.h"

namespace plumloft {

// The installed applications of the user: every desktop entry of the XDG application folders, first folder
// first (an entry hides those with the same id further down). The index reads the folders on first use and
// again whenever an entry came or went, so applications installed while the program runs are found.
class DesktopEntryIndex {
public:
    // `applicationDirs` in precedence order; `localeKeys` as from desktopEntryLocaleKeys.
    DesktopEntryIndex(QStringList applicationDirs, QStringList localeKeys);
    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
    static QStringList defaultApplicationDirs();
    // The base folders that hold "icons" and "pixmaps", in the same order.
    static QStringList defaultDataDirs();

    std::optional<DesktopEntry> entryForId(const QString& id);
    // The entry of a window by its class hint: an entry naming that StartupWMClass (as spelled, else ignoring
    // case), else one whose id is the class or instance (ignoring case), else one whose program is the instance.
    std::optional<DesktopEntry> entryForWindowClass(const QString& instance, const QString& windowClass);
    // The entry whose Exec or TryExec program is `executablePath` (same path, or same file name).
    std::optional<DesktopEntry> entryForExecutable(const QString& executablePath);
    // Application entries that are not hidden, ordered by id; NoDisplay ones (helpers the menus leave out)
    // only when asked.
    std::vector<DesktopEntry> applications(bool includeNoDisplay = false);

private:
    static QStringList folderListing(const QString& dir);
    void refreshIfChanged();
    void rebuild();

    QStringList applicationDirs_;
    QStringList localeKeys_;
    // Each folder read, with the names it held then.
    std::vector<std::pair<QString, QStringList>> listings_;
    bool built_ = false;
    // Id to entry; hidden entries stay here so that they keep hiding lower ones.
    std::map<QString, DesktopEntry> entries_;
};

// The file of an icon named in a desktop entry: an absolute path as it is, else the largest hicolor size or
// the scalable one, else the pixmaps folder, searched below each of `dataDirs`.
std::optional<QString> iconFilePath(const QString& iconName, const QStringList& dataDirs);

}  // namespace plumloft
