#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace plumloft::NativeHostManifest {

// The name the extension passes to runtime.connectNative, and the manifest's file name without ".json".
inline constexpr char kHostName[] = "app.plumloft.bridge";

enum class Family { chromium, firefox };

// One browser's folder of per-user host manifests. A browser reads it only once it has made `browserRoot`, so
// the manifest is written only where that exists: nothing here makes a browser look installed.
struct Folder {
    QString browser;  // "chromium", "chrome", "brave", "edge", "firefox"
    Family family = Family::chromium;
    QString browserRoot;   // the browser's own folder in the user's home
    QString folder;        // the manifests' folder, inside or beside it
    QString systemFolder;  // where a system-wide installation puts its manifest for this browser
};

// The folders of the browsers PlumLoft serves, for a home and config home; `systemRoot` prefixes the
// system-wide folders (empty for the real ones).
std::vector<Folder> userFolders(const QString& home, const QString& configHome, const QString& systemRoot = {});

// A manifest naming the host at `hostPath` and letting in only the given extensions: Chromium ids (32 letters
// a-p) or Firefox add-on ids.
QByteArray manifest(Family family, const QString& hostPath, const QStringList& extensionIds);

// Which host a manifest names, and whether it lets in exactly `extensionIds`; nothing when it is not ours or
// not readable.
struct Parsed {
    QString hostPath;
    QStringList extensionIds;
};
std::optional<Parsed> parse(Family family, const QByteArray& bytes);

enum class Outcome { current, written, systemWide, browserAbsent, failed };

// Makes the folder's manifest name `hostPath` and the ids, writing it (atomically) only when it is missing or
// says anything else. When the system-wide manifest already says so (a package install), no per-user one is
// kept: it could only shadow the package's, and would outlive the package.
Outcome registerHost(const Folder& folder, const QString& hostPath, const QStringList& extensionIds, QString* error = nullptr);
// Removes our manifest from the folder, and nothing else; with `onlyNaming`, only when it names that host (another
// installation's stays). True when none of ours is left.
bool unregisterHost(const Folder& folder, const QString& onlyNaming = {});

QString manifestPath(const Folder& folder);
// The manifest of ours in the folder, as `parse` reads it; nothing when there is none or it is unreadable.
std::optional<Parsed> installed(const Folder& folder);

}  // namespace plumloft::NativeHostManifest
