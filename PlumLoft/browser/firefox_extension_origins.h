#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

// Which "moz-extension://" origins are PlumLoft's own extension. Firefox gives every installation of an
// extension a random identifier, and any Firefox extension may open the local WebSocket; the profile keeps the
// map from extension ids to those identifiers in its prefs.js ("extensions.webextensions.uuids"). Only an
// identifier that a profile of this user maps to the bridge extension's id is the bridge.
//
// Profiles are found through profiles.ini under the usual Firefox folders (the Debian, Flatpak and Snap ones).
// What was read is kept; an identifier not seen yet makes it read again, at most once every few seconds, so a
// just installed extension is recognised as soon as Firefox has written its prefs. Safe from any thread.
class FirefoxExtensionOrigins {
public:
    static constexpr TimeInterval kRereadInterval = 5.0;

    // `roots`: the folders holding profiles.ini; by default those under the user's home.
    explicit FirefoxExtensionOrigins(QString extensionId, QStringList roots = defaultRoots());

    // Whether `installationId` (of a "moz-extension://" origin, any case) is this extension's in some profile.
    bool isExtension(const QString& installationId);

    static QStringList defaultRoots();
    // The profile folders that profiles.ini under `root` lists (relative or absolute paths), existing ones only.
    static QStringList profileFolders(const QString& root);
    // The installation identifier that a prefs.js text gives `extensionId` (lower case); none when absent.
    static std::optional<QString> installationIdInPrefs(const QByteArray& prefs, const QString& extensionId);

private:
    QSet<QString> readAll() const;

    const QString extensionId_;
    const QStringList roots_;
    std::mutex mutex_;
    QSet<QString> known_;
    std::optional<MonotonicTime> lastRead_;
};

}  // namespace plumloft
