#pragma once

#include <QString>

#include "platform/workspace/desktop_entry_index.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

// The application a Wayland toplevel belongs to, from the app_id the compositor reports: the entry whose
// desktop-file id it is (the usual case), else the entry naming it as StartupWMClass or whose id or program it
// matches ignoring case (Xwayland windows report their window class), mapped as on X11 so that rules, screen time
// and icons use one identifier on both. An app_id naming no entry stands for itself, in lower case (its name keeps
// the spelling): compositors differ in the case of an Xwayland window's class. An empty one names nothing (the
// identity's bundle identifier is empty). The protocols give no process, so the process id is 0.
RunningApplication applicationForAppId(const QString& appId, DesktopEntryIndex& index);

}  // namespace plumloft
