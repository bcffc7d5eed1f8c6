#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/workspace/activation_tracker.h"
#include "platform/workspace/desktop_entry_index.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

class X11Connection;

struct WorkspaceX11Options {
    // The display to watch; absent uses $DISPLAY, unless the session is Wayland or has no display.
    std::optional<QByteArray> displayName;
    // False serves the installed applications and opening only, for a session whose windows another backend
    // watches: no display is opened and nothing is logged about one.
    bool watchesDisplay = true;
    // Identity of this program, given to its own windows (it may run without an installed desktop entry).
    std::optional<RunningApplication> ownApplication;
    // Search paths; empty uses the XDG defaults.
    QStringList applicationDirs;
    QStringList dataDirs;
    std::optional<QStringList> localeKeys;
};

// The workspace on an X11 desktop with an EWMH window manager. The application in front is the owner of
// `_NET_ACTIVE_WINDOW`, or, while that names a window that is no longer shown, the owner of the topmost shown
// window of `_NET_CLIENT_LIST_STACKING`; running applications are the owners of the managed windows
// (`_NET_CLIENT_LIST`). A window's owner is found from its process (`_NET_WM_PID`, else the X resource extension),
// its application id hints, its `WM_CLASS` and the desktop entries; `mappedIdentityForDesktopId` turns the entry
// into the identity the product uses. Applications, hide and activate are unavailable without an X11 display; installed
// applications and opening work in every session.
class WorkspaceX11 final : public Workspace {
public:
    explicit WorkspaceX11(WorkspaceX11Options options = {});
    ~WorkspaceX11() override;
    WorkspaceX11(const WorkspaceX11&) = delete;
    WorkspaceX11& operator=(const WorkspaceX11&) = delete;

    bool isAvailable() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> runningApplication(int64_t processIdentifier) const override;
    bool hide(const RunningApplication& application) override;
    bool activate(const RunningApplication& application) override;
    std::optional<QString> applicationLocation(const QString& bundleIdentifier) const override;
    std::optional<InstalledApplication> installedApplication(const QString& bundleIdentifier) const override;
    std::vector<InstalledApplication> installedApplications() const override;
    std::optional<InstalledApplication> installedApplicationAt(const QString& location) const override;
    std::optional<QIcon> iconForFile(const QString& location) const override;
    void openApplication(const QString& location, const QList<QUrl>& urls, const OpenConfiguration& configuration,
                         OpenCompletion completion) override;
    bool openURL(const QUrl& url) override;

    // The identity of an application from its desktop entry (exposed for the window-less lookups and tests).
    static RunningApplication identityForEntry(const DesktopEntry& entry, int64_t processIdentifier);

private:
    struct Client {
        RunningApplication application;
        uint64_t lastActive = 0;
    };

    void connect();
    void handleEvent(const void* event);
    void refreshClients(bool announce);
    void refreshActiveWindow(bool announce);
    RunningApplication resolveWindow(uint32_t window);
    // Whether the window is mapped and shown (its frame too).
    bool isShown(uint32_t window);
    // The owner of the topmost shown ordinary window (no panel, desktop or palette, not iconified).
    std::optional<RunningApplication> topmostShownApplication();
    int64_t processOfWindow(uint32_t window);
    // The application's windows, of all its processes, in client order.
    std::vector<uint32_t> windowsOf(const RunningApplication& application) const;
    void becomeUnavailable(const QString& reason);

    WorkspaceX11Options options_;
    std::unique_ptr<X11Connection> x_;
    mutable std::unique_ptr<DesktopEntryIndex> index_;
    QStringList applicationDirs_;
    QStringList localeKeys_;
    QStringList dataDirs_;
    // Managed windows in the window manager's order, and their owners.
    std::vector<uint32_t> clientOrder_;
    std::map<uint32_t, Client> clients_;
    uint32_t activeWindow_ = 0;
    std::optional<RunningApplication> activeApplication_;
    // No live window is active: the front is the window shown on top, followed as windows stack and unhide.
    bool frontFromStacking_ = false;
    uint64_t activationCount_ = 0;
    ActivationTracker tracker_;
};

}  // namespace plumloft
