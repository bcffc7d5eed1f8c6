#include "platform/workspace/toplevel_identity.h"

#include "platform/workspace/workspace_x11.h"

namespace plumloft {

RunningApplication applicationForAppId(const QString& appId, DesktopEntryIndex& index) {
    QString id = appId.trimmed();
    // Some toolkits report the desktop file's name rather than its id.
    if (id.endsWith(QLatin1String(".desktop"))) {
        id.chop(8);
    }
    if (id.isEmpty()) {
        return {};
    }
    if (auto entry = index.entryForId(id)) {
        return WorkspaceX11::identityForEntry(*entry, 0);
    }
    if (auto entry = index.entryForWindowClass(id, id)) {
        return WorkspaceX11::identityForEntry(*entry, 0);
    }
    // No entry: the id names the application. KWin reports an Xwayland window's class in lower case and sway as
    // the program spelled it, so one spelling is kept, or rules and screen time would see two applications.
    RunningApplication application;
    application.bundleIdentifier = id.toLower();
    application.localizedName = id;
    return application;
}

}  // namespace plumloft
