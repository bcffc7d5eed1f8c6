#pragma once

#include <QString>
#include <optional>

namespace plumloft {

// An installation that the system's package manager owns (the Debian package): the package manager updates and
// removes it, so PlumLoft's own updater and uninstall leave it alone and say how instead.
struct PackageInstall {
    // The package's name, as apt knows it.
    QString packageName;

    // What a user runs to remove PlumLoft with everything the package installed.
    QString removalCommand() const;
};

// The package that owns the install prefix `prefix`. The package ships `<prefix>/share/plumloft/package-managed`
// naming itself, and dpkg's record of that package (`<dpkgInfo>/<name>.list`) must list that very file: a mark
// copied into a prefix of the user's own, or left behind by a package that is gone, does not count. None for any
// other installation and for a build tree.
std::optional<PackageInstall> packageInstallOf(const QString& prefix,
                                               const QString& dpkgInfo = QStringLiteral("/var/lib/dpkg/info"));

}  // namespace plumloft
