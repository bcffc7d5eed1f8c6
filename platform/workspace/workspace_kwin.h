#pragma once

#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/workspace/activation_tracker.h"
#include "platform/workspace/desktop_entry_index.h"
#include "platform/workspace/desktop_entry_workspace.h"
#include "platform/workspace/hidden_window_record.h"
#include "platform/workspace/kwin_script_bridge.h"

namespace plumloft {

class WorkspaceX11;

struct WorkspaceKWinOptions : DesktopEntryWorkspaceOptions {};

// The workspace on KWin, which publishes no window list to ordinary Wayland clients: PlumLoft's KWin script
// (`KWinScriptBridge`) reports the windows, their process ids and the active one, and activates and minimises on
// request. Windows map to applications by their desktop-file name, else their window class, as on other Wayland
// desktops. Until the script has connected, and after KWin refuses it or leaves the bus, nothing is available and
// `capabilitiesDidChange` says when that changes. Windows that PlumLoft minimised and that are still minimised
// when the script goes away are shown again once it reports them anew (`applicationsLeftHidden` names them
// meanwhile). Installed applications and opening work as on X11.
class WorkspaceKWin final : public DesktopEntryWorkspace {
public:
    // `bridge` must outlive the workspace; the workspace does not start it.
    WorkspaceKWin(KWinScriptBridge& bridge, WorkspaceKWinOptions options = {});
    ~WorkspaceKWin() override;
    WorkspaceKWin(const WorkspaceKWin&) = delete;
    WorkspaceKWin& operator=(const WorkspaceKWin&) = delete;

    bool isAvailable() const override;
    WorkspaceCapabilities capabilities() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> runningApplication(int64_t processIdentifier) const override;
    bool hide(const RunningApplication& application) override;
    bool activate(const RunningApplication& application) override;
    std::vector<RunningApplication> applicationsLeftHidden() const override;

private:
    struct Entry {
        RunningApplication application;
        uint64_t order = 0;
        uint64_t lastActive = 0;
        bool minimized = false;
    };

    RunningApplication applicationFor(const KWinScriptBridge::Window& window) const;
    // The application's windows, of all its processes.
    std::vector<std::pair<QString, const Entry*>> windowsOf(const RunningApplication& application) const;
    void handleWindow(const KWinScriptBridge::Window& window);
    void handleRemoved(const QString& id);
    void handleActive(const std::optional<QString>& id);
    void handleConnectionChange();
    std::vector<HiddenWindowRecord::WindowState> windowStates() const;
    // False when the workspace was destroyed meanwhile.
    bool restoreHidden();

    KWinScriptBridge& bridge_;
    WorkspaceKWinOptions options_;
    std::map<QString, Entry> windows_;
    uint64_t nextOrder_ = 0;
    uint64_t activationCount_ = 0;
    std::optional<RunningApplication> front_;
    ActivationTracker tracker_;
    HiddenWindowRecord hidden_;
    // The script came back while windows were left hidden: they are shown once it has reported its windows.
    bool restorePending_ = false;
    std::vector<Subscription> subscriptions_;
    LivenessToken liveness_;
};

}  // namespace plumloft
