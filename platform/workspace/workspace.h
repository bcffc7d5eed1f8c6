#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/signal.h"

namespace plumloft {

// One running application as the workspace sees it: a snapshot, not a live handle. On Linux the bundle
// identifier is the product's own identifier for applications the id table knows (so that browser and app tables
// work unchanged), otherwise the desktop-file id, otherwise the window class.
struct RunningApplication {
    QString bundleIdentifier;
    QString localizedName;
    // 0 when the process is not known (a window of a remote client, or one that names no process).
    int64_t processIdentifier = 0;
    // The desktop entry that launched it: the application's location. Absent for applications without one.
    std::optional<QString> bundleLocation;
    // Start address of a browser web application, taken from its launcher ("--app=<address>").
    std::optional<QString> webAppStartURL;
    // The program file the process runs, for an application without a desktop entry (known by its window class),
    // where it can be read.
    std::optional<QString> executableLocation = std::nullopt;

    bool operator==(const RunningApplication&) const = default;
};

// An application installed for this user: one visible desktop entry.
struct InstalledApplication {
    QString bundleIdentifier;
    QString localizedName;
    // Path of the desktop entry.
    QString location;
    // Icon name of the entry (a theme name or an absolute path); empty when it names none.
    QString iconName;

    bool operator==(const InstalledApplication&) const = default;
};

// What the workspace can do in this session. Each may be missing on its own: a desktop may list the running
// applications without saying which one is in front, or let an application be activated but keep no minimised
// state, so that hiding it leaves it in sight (only a window over it then keeps it out of sight).
struct WorkspaceCapabilities {
    bool frontApplication = false;
    bool runningApplications = false;
    bool activate = false;
    bool hide = false;
    // Running applications carry their process id.
    bool processIdentifiers = false;

    bool operator==(const WorkspaceCapabilities&) const = default;
};

struct OpenConfiguration {
    // False opens the application behind the current window: the new windows are asked not to take focus.
    bool activates = true;
};

// Workspace services: which application is in front, which ones run, hiding and activating them, the
// installed applications and opening applications and addresses. All calls and signals are on the main
// thread. Where the session gives no way to know (no display, a desktop that tells nothing), the queries answer
// "none", the actions answer false and no signal is ever sent; `isAvailable` and `capabilities` say which.
class Workspace {
public:
    // Called with an error text on failure, an empty text on success; on the main run loop.
    using OpenCompletion = std::function<void(const QString& error)>;

    virtual ~Workspace() = default;

    // Whether front application, running applications, hide and activate work in this session.
    virtual bool isAvailable() const = 0;
    // The parts of `isAvailable` one by one; a backend that knows only all or nothing answers all or nothing.
    virtual WorkspaceCapabilities capabilities() const {
        const bool available = isAvailable();
        return {available, available, available, available, available};
    }

    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // Every running application with at least one window, in the order they appeared.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    virtual std::optional<RunningApplication> runningApplication(int64_t processIdentifier) const = 0;

    // Hides every window of the application (iconifies them). False when nothing could be hidden.
    virtual bool hide(const RunningApplication& application) = 0;
    // Brings the application's most recent window to the front and gives it the focus.
    virtual bool activate(const RunningApplication& application) = 0;

    // The location (desktop entry) of the installed application with that identifier.
    virtual std::optional<QString> applicationLocation(const QString& bundleIdentifier) const = 0;
    // The installed application with that identifier, with the name and icon name of its desktop entry; entries
    // hidden from menus included, as for `applicationLocation`.
    virtual std::optional<InstalledApplication> installedApplication(const QString& bundleIdentifier) const = 0;
    // The visible installed applications, ordered by name.
    virtual std::vector<InstalledApplication> installedApplications() const = 0;
    // The application a file the user chose by its path stands for, with the identifier the front-application
    // backend reports for it: a desktop entry (listed or not), or a program, which is the application whose desktop
    // entry runs it, else the open application whose process runs it (a program without an entry is known only by
    // its windows). Absent when the file cannot be read, is not an application entry or is marked deleted, or is
    // a program of neither kind.
    virtual std::optional<InstalledApplication> installedApplicationAt(const QString& location) const = 0;
    // The icon of the application at `location` (a desktop entry); absent when it has none that can be found.
    virtual std::optional<QIcon> iconForFile(const QString& location) const = 0;

    // Launches the application at `location` with `urls` as its arguments. The completion tells whether the
    // process could be started.
    virtual void openApplication(const QString& location, const QList<QUrl>& urls, const OpenConfiguration& configuration,
                                 OpenCompletion completion) = 0;
    // Opens an address with the user's default handler. False when nothing could handle it (for example a
    // settings pane of another system).
    virtual bool openURL(const QUrl& url) = 0;

    // Applications PlumLoft hid (for a pause) whose windows it cannot show again now, because the desktop's window
    // reports went away; they are shown again when the reports return. Changes come with `capabilitiesDidChange`.
    // Empty where hiding never outlives the backend.
    virtual std::vector<RunningApplication> applicationsLeftHidden() const { return {}; }

    // The application in front changed to another one (not sent for a switch between windows of one
    // application).
    Signal<RunningApplication> didActivateApplication;
    // An application showed its first window.
    Signal<RunningApplication> didLaunchApplication;
    // An application closed its last window or its process ended.
    Signal<RunningApplication> didTerminateApplication;
    // `capabilities` changed: the desktop turned out not to honour a request, or withdrew what it offered.
    Signal<> capabilitiesDidChange;

    // Helpers over `runningApplications`.
    std::vector<RunningApplication> runningApplications(const QString& bundleIdentifier) const {
        std::vector<RunningApplication> matching;
        for (auto& application : runningApplications()) {
            if (application.bundleIdentifier == bundleIdentifier) {
                matching.push_back(std::move(application));
            }
        }
        return matching;
    }
    bool isRunning(const QString& bundleIdentifier) const { return !runningApplications(bundleIdentifier).empty(); }
};

}  // namespace plumloft
