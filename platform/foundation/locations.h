#pragma once

#include <QString>
#include <optional>

namespace plumloft::locations {

// The application group every subsystem shares.
inline constexpr char kAppGroupId[] = "group.PlumLoft.macos";

// $XDG_CONFIG_HOME, else ~/.config.
QString configHome();
// $XDG_DATA_HOME, else ~/.local/share.
QString dataHome();
// Where the defaults suites live: <config home>/PlumLoft.
QString defaultsDirectory();
// The application group's container, <data home>/PlumLoft/<group id>, created on demand; absent when it
// cannot be created.
std::optional<QString> groupContainer(const QString& groupId = QString::fromLatin1(kAppGroupId));
// The Application Support folder: the data home.
QString applicationSupport();
// The application's resources directory: $PLUMLOFT_RESOURCES_DIR, else the installed share/plumloft/Resources
// beside the executable's prefix, else the build tree's Resources. Absent when none exists.
std::optional<QString> resourcesDirectory();

}  // namespace plumloft::locations
