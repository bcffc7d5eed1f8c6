#pragma once

#include <QString>
#include <QStringList>

namespace plumloft {

// The application menu's entry and icon that an installation into a prefix links into the user's data folder
// ($XDG_DATA_HOME/applications/plumloft.desktop, $XDG_DATA_HOME/icons/hicolor/scalable/apps/plumloft.svg).
// Removes those that belong to this prefix (links into it, or an entry that starts its program) and answers
// what it removed; files of another installation are left alone.
QStringList removeDesktopIntegration(const QString& prefix, const QString& dataHome);

}  // namespace plumloft
