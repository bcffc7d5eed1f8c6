#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/published.h"
#include "platform/service-management/service_management.h"

namespace plumloft {

class AccountSession;
class BrowserConnectionStatus;
class PermissionsStatus;
class SystemBrowserAccess;
class TrimlyExtensionStatus;
class Workspace;

// What the settings window's pages read and run of the rest of the application: the login item's and the
// relaunch helper's status (mirrored here by start-up, which owns them), and the application's own actions.
// An empty action is simply not available (the page leaves its row or button out, or does nothing). Main thread.
class SettingsAppServices final : public ObservableObject {
public:
    enum class RelaunchState { disabled, starting, enabled, requiresApproval, failed, removalFailed };

    Published<ServiceStatus> loginStatus{this, ServiceStatus::notRegistered};
    Published<RelaunchState> relaunchState{this, RelaunchState::disabled};
    // What works on this desktop and what does not, in the user's words; empty leaves the line out.
    Published<QString> thisDesktop{this, QString()};
    // Under GNOME Shell: PlumLoft's extension is off or not yet loaded, so turning it on is offered.
    Published<bool> shellExtensionOff{this, false};
    // Asks GNOME Shell to turn PlumLoft's extension on; `done` may come after the window closed. Empty: not offered.
    std::function<void(std::function<void(bool enabled)> done)> enableShellExtension;
    // Where the autostart entry lies, shown under the launch-at-login toggle.
    QString loginItemLocation;

    // Registers or removes the autostart entry; the status is read again shortly after.
    std::function<void(bool enabled)> setLaunchAtLogin;
    // Registers the autostart entry again when the system lost it.
    std::function<void()> retryLaunchAtLogin;
    // Registers the relaunch helper (`true`, asking for approval where needed) or removes it.
    std::function<void(bool enabled)> setRelaunchEnabled;
    // The desktop's startup-applications settings; false where none is known.
    std::function<bool()> openLoginItems;
    // Asks the application to quit, as any quit request does (it may refuse).
    std::function<void()> requestTermination;
    std::function<void()> uninstall;
    // The downloaded build's card: shown while this says so, titled with the domain, opening the download.
    std::function<bool()> directDownloadShown;
    QString directDownloadDomain;
    std::function<void()> openDirectDownload;
    // Whether a window of the application is key (the sign-in panel starts a browser sign-in only then).
    std::function<bool()> hasKeyWindow;

    // The account session, once the cloud services made one; none while there is none.
    std::function<std::shared_ptr<AccountSession>()> account;
    std::shared_ptr<SystemBrowserAccess> browserAccess;
    std::shared_ptr<TrimlyExtensionStatus> companionExtension;
    // Whether the browsers can reach PlumLoft; the Browsers page says why websites are not being paused.
    std::shared_ptr<BrowserConnectionStatus> browserConnection;
    // Each browser's last probe, for the browser permissions page the Browsers page opens; none: not offered.
    std::shared_ptr<PermissionsStatus> browserPermissions;
    Workspace* workspace = nullptr;
    // The short version and the build, as the About page shows them; none when unknown.
    std::optional<QString> shortVersion;
    std::optional<QString> buildVersion;
    // Set when the package manager installed PlumLoft: the command line that removes the package and what PlumLoft
    // keeps in the home folder. The package manager then updates and removes PlumLoft, and the pages say so
    // instead of offering an update check and uninstall.
    std::optional<QString> packageRemovalCommand;
};

}  // namespace plumloft
