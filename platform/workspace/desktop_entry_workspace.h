#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

class DesktopEntryIndex;
class WorkspaceX11;

// Where a workspace looks for desktop entries, and which windows are this program's own.
struct DesktopEntryWorkspaceOptions {
    std::optional<RunningApplication> ownApplication;
    // Search paths; empty uses the XDG defaults.
    QStringList applicationDirs;
    QStringList dataDirs;
    std::optional<QStringList> localeKeys;
};

// The part every desktop's workspace shares: installed applications, their icons and opening them and addresses
// come from the desktop entries as on X11, whoever reports the windows (a Wayland compositor, GNOME Shell's or
// KWin's script of ours). Subclasses report the windows and map them to applications through `desktopEntries()`.
class DesktopEntryWorkspace : public Workspace {
public:
    ~DesktopEntryWorkspace() override;
    DesktopEntryWorkspace(const DesktopEntryWorkspace&) = delete;
    DesktopEntryWorkspace& operator=(const DesktopEntryWorkspace&) = delete;

    std::optional<QString> applicationLocation(const QString& bundleIdentifier) const final;
    std::optional<InstalledApplication> installedApplication(const QString& bundleIdentifier) const final;
    std::vector<InstalledApplication> installedApplications() const final;
    std::optional<InstalledApplication> installedApplicationAt(const QString& location) const final;
    std::optional<QIcon> iconForFile(const QString& location) const final;
    void openApplication(const QString& location, const QList<QUrl>& urls, const OpenConfiguration& configuration,
                         OpenCompletion completion) final;
    bool openURL(const QUrl& url) final;

protected:
    explicit DesktopEntryWorkspace(const DesktopEntryWorkspaceOptions& options);
    // The index reads entries lazily, so even a const lookup may fill it.
    DesktopEntryIndex& desktopEntries() const { return *index_; }
    // Sends a termination for each application of `before` not in `after`, then a launch for each of `after` not in
    // `before`; stops as soon as `alive` reads gone (a handler may end the workspace). `after` is a copy: a handler
    // may change the list it came from.
    void announceRunningChanges(const std::vector<RunningApplication>& before, std::vector<RunningApplication> after,
                                const LivenessToken::Watch& alive);

private:
    std::unique_ptr<DesktopEntryIndex> index_;
    // Only its installed-application side is used: it watches no display.
    std::unique_ptr<WorkspaceX11> installed_;
};

}  // namespace plumloft
