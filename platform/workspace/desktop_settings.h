#pragma once

#include <QString>
#include <optional>

#include "platform/workspace/workspace.h"

namespace plumloft {

// What a screen may send the user to change in the desktop's own settings.
enum class DesktopSettingsPane {
    bluetooth,
    // Where the panel's status icons are shown or hidden.
    panel,
};

// The installed program that shows `pane`: the current desktop's own (`currentDesktop` as XDG_CURRENT_DESKTOP
// names it, a colon-separated list) before any other desktop's. None when no known one is installed; a screen then
// offers no button and says where to turn instead.
std::optional<InstalledApplication> desktopSettingsApplication(const Workspace& workspace, DesktopSettingsPane pane,
                                                               const QString& currentDesktop);
// The same for the session this program runs in.
std::optional<InstalledApplication> desktopSettingsApplication(const Workspace& workspace, DesktopSettingsPane pane);

}  // namespace plumloft
