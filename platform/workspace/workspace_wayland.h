#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/workspace/activation_tracker.h"
#include "platform/workspace/desktop_entry_index.h"
#include "platform/workspace/desktop_entry_workspace.h"

struct wl_seat;
struct zwlr_foreign_toplevel_manager_v1;
struct ext_foreign_toplevel_list_v1;

namespace plumloft {

class WaylandConnection;
class WorkspaceX11;

struct WorkspaceWaylandOptions : DesktopEntryWorkspaceOptions {
    // The app_id this program's own windows carry.
    QString ownAppId;
    // The compositor is known to keep no minimised state (it ignores the request): hiding is reported impossible
    // from the start instead of after a first hide that leaves the application in sight.
    bool minimizeIgnored = false;
};

// The workspace on a Wayland compositor that publishes its toplevels: the standard toplevel list
// (ext_foreign_toplevel_list_v1) and the wlroots toplevel manager (zwlr_foreign_toplevel_manager_v1), each where
// offered. Running applications come from both; the application in front, activate and hide from the manager's
// states and requests, which the standard list lacks. Toplevels are mapped to applications by their app_id
// (`applicationForAppId`); Xwayland windows are seen here as well, under their window class. The compositor
// tells no process ids: applications carry none, and `runningApplication(pid)` finds an open application only by
// the program the process runs (never by a window's title). Hiding asks for
// minimising; a compositor that answers without minimising (or is known to) makes `capabilities().hide` false.
// A compositor that withdraws its globals or quits leaves the workspace unavailable, never a crash. Installed
// applications and opening work as on X11.
class WorkspaceWayland final : public DesktopEntryWorkspace {
public:
    WorkspaceWayland(WaylandConnection& connection, WorkspaceWaylandOptions options = {});
    ~WorkspaceWayland() override;
    WorkspaceWayland(const WorkspaceWayland&) = delete;
    WorkspaceWayland& operator=(const WorkspaceWayland&) = delete;

    // Whether the compositor offers what this backend reads.
    static bool isOfferedBy(const WaylandConnection& connection);

    bool isAvailable() const override;
    WorkspaceCapabilities capabilities() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> runningApplication(int64_t processIdentifier) const override;
    bool hide(const RunningApplication& application) override;
    bool activate(const RunningApplication& application) override;

    // The toplevels known now, as "<app_id>|<title>|<activated>|<minimized>", for tests.
    QStringList toplevelsForTesting() const;

    struct Toplevel;
    struct MinimizeCheck;

private:
    void bindManager();
    void bindList();
    void releaseManager();
    void releaseList();
    void releaseSeat();
    void handleGlobalRemoved(uint32_t name);
    void handleDisconnected();
    void toplevelDone(Toplevel& toplevel);
    void toplevelClosed(Toplevel& toplevel);
    void refreshFront(bool announce);
    std::vector<Toplevel*> managedToplevelsOf(const RunningApplication& application) const;
    void checkMinimized(MinimizeCheck* check);

    friend struct WorkspaceWaylandListeners;

    WaylandConnection& connection_;
    WorkspaceWaylandOptions options_;
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    uint32_t managerName_ = 0;
    ext_foreign_toplevel_list_v1* list_ = nullptr;
    uint32_t listName_ = 0;
    wl_seat* seat_ = nullptr;
    uint32_t seatName_ = 0;
    std::vector<std::unique_ptr<Toplevel>> toplevels_;
    std::vector<std::unique_ptr<MinimizeCheck>> checks_;
    uint64_t nextSerial_ = 0;
    uint64_t activationCount_ = 0;
    std::optional<RunningApplication> front_;
    bool minimizeIgnored_ = false;
    bool announce_ = false;
    ActivationTracker tracker_;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

}  // namespace plumloft
