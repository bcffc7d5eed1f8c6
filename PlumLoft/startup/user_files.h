#pragma once

#include <QString>
#include <QStringList>

namespace plumloft {

class ServiceManagement;
struct PackageInstall;

// What PlumLoft keeps for a user in the home folder, outside the installation: a package manager cannot reach
// these, so they outlive the package unless this removes them (`plumloft --uninstall-user-files`).
namespace UserFiles {

// The argument of `plumloft` that runs remove() for this user and exits.
inline constexpr char kArgument[] = "--uninstall-user-files";
// "plumloft --uninstall-user-files", as the user types it.
QString command();
// What removes a package install with what it left in the home folder, as one line to paste into a terminal:
// this command comes first, while the program that runs it is still installed.
QString packageRemovalCommand(const PackageInstall& package);

struct Places {
    // The running program: its installation's native host is the one whose manifests go.
    QString mainExecutable;
    QString home;
    QString configHome;
    QString dataHome;
};

struct Outcome {
    // Each a description with its path, for the user to read.
    QStringList removed;
    QStringList kept;
};

// Removes the autostart entry, the relaunch helper's user unit (disabled and stopped first), the host manifests
// that name this installation's host or a host that no longer exists, the bridge secret, the native host's
// records of the extension and, for an installation in a prefix, the menu entry and icon linked into the home.
// Nothing else: the user's settings, history and other programs' files stay.
Outcome remove(const Places& places, ServiceManagement& services);

}  // namespace UserFiles
}  // namespace plumloft
