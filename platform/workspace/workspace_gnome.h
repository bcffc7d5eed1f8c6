#pragma once

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/signal.h"
#include "platform/workspace/activation_tracker.h"
#include "platform/workspace/desktop_entry_index.h"
#include "platform/workspace/desktop_entry_workspace.h"
#include "platform/workspace/gnome_shell_bridge.h"
#include "platform/workspace/hidden_window_record.h"

namespace plumloft {

class WorkspaceX11;

struct WorkspaceGnomeOptions : DesktopEntryWorkspaceOptions {};

// The workspace on GNOME Shell under Wayland, through PlumLoft's Shell extension (`GnomeShellBridge`). The Shell
// names each window's app as its desktop-file id, mapped here as app_ids are elsewhere; a window it matched to no
// app stands for its window class. The Shell knows the process of each window, so applications carry it. While
// the extension is not connected the workspace is unavailable and `capabilitiesDidChange` tells when that
// changes. Windows that PlumLoft minimised and that are still minimised when the extension goes away are shown
// again when it returns (`applicationsLeftHidden` names them meanwhile). Installed applications and opening work
// as on X11.
class WorkspaceGnome final : public DesktopEntryWorkspace {
public:
    WorkspaceGnome(GnomeShellBridge& bridge, WorkspaceGnomeOptions options = {});
    ~WorkspaceGnome() override;
    WorkspaceGnome(const WorkspaceGnome&) = delete;
    WorkspaceGnome& operator=(const WorkspaceGnome&) = delete;

    bool isAvailable() const override;
    WorkspaceCapabilities capabilities() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> runningApplication(int64_t processIdentifier) const override;
    bool hide(const RunningApplication& application) override;
    bool activate(const RunningApplication& application) override;
    std::vector<RunningApplication> applicationsLeftHidden() const override;

private:
    RunningApplication applicationOf(const ShellWindow& window) const;
    bool isOwn(const ShellWindow& window) const;
    void windowsChanged();
    void focusChanged();
    void stateChanged();
    std::vector<HiddenWindowRecord::WindowState> windowStates() const;

    GnomeShellBridge& bridge_;
    WorkspaceGnomeOptions options_;
    std::vector<RunningApplication> running_;
    ActivationTracker tracker_;
    HiddenWindowRecord hidden_;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

}  // namespace plumloft
