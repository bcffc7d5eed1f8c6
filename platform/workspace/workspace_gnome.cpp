#include "platform/workspace/workspace_gnome.h"

#include <unistd.h>

#include <algorithm>

#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/toplevel_identity.h"
#include "platform/workspace/workspace_x11.h"

namespace plumloft {

WorkspaceGnome::WorkspaceGnome(GnomeShellBridge& bridge, WorkspaceGnomeOptions options)
    : DesktopEntryWorkspace(options), bridge_(bridge), options_(std::move(options)) {
    running_ = runningApplications();
    tracker_.noteActive(frontmostApplication(), Clock::current().now());
    subscriptions_.push_back(bridge_.focusDidChange.connect([this] {
        windowsChanged();
        focusChanged();
    }));
    subscriptions_.push_back(bridge_.windowsDidChange.connect([this] { windowsChanged(); }));
    subscriptions_.push_back(bridge_.stateDidChange.connect([this] { stateChanged(); }));
}

WorkspaceGnome::~WorkspaceGnome() = default;

bool WorkspaceGnome::isAvailable() const {
    return bridge_.isConnected();
}

WorkspaceCapabilities WorkspaceGnome::capabilities() const {
    const bool connected = bridge_.isConnected();
    return {connected, connected, connected, connected, connected};
}

bool WorkspaceGnome::isOwn(const ShellWindow& window) const {
    return window.pid != 0 && window.pid == static_cast<uint32_t>(::getpid());
}

RunningApplication WorkspaceGnome::applicationOf(const ShellWindow& window) const {
    if (isOwn(window) && options_.ownApplication) {
        return *options_.ownApplication;
    }
    // "window:<n>" is the Shell's name for a window it could match to no app: the window class tells more.
    const bool matched = !window.appId.isEmpty() && !window.appId.startsWith(QLatin1String("window:"));
    RunningApplication application = applicationForAppId(matched ? window.appId : window.wmClass, desktopEntries());
    application.processIdentifier = window.pid;
    return application;
}

std::optional<RunningApplication> WorkspaceGnome::frontmostApplication() const {
    if (!bridge_.isConnected()) {
        return std::nullopt;
    }
    const auto focused = bridge_.focusedWindow();
    if (!focused) {
        return std::nullopt;
    }
    RunningApplication application = applicationOf(*focused);
    if (application.bundleIdentifier.isEmpty()) {
        return std::nullopt;
    }
    return application;
}

std::vector<RunningApplication> WorkspaceGnome::runningApplications() const {
    std::vector<RunningApplication> running;
    if (!bridge_.isConnected()) {
        return running;
    }
    // Window ids grow as windows are made: in that order applications appear in the order they showed a window.
    std::vector<ShellWindow> windows = bridge_.windows();
    std::sort(windows.begin(), windows.end(), [](const ShellWindow& a, const ShellWindow& b) { return a.id < b.id; });
    for (const ShellWindow& window : windows) {
        RunningApplication application = applicationOf(window);
        if (!application.bundleIdentifier.isEmpty() && std::find(running.begin(), running.end(), application) == running.end()) {
            running.push_back(std::move(application));
        }
    }
    return running;
}

std::optional<RunningApplication> WorkspaceGnome::runningApplication(int64_t processIdentifier) const {
    if (processIdentifier <= 0) {
        return std::nullopt;
    }
    for (const ShellWindow& window : bridge_.windows()) {
        if (window.pid == processIdentifier) {
            return applicationOf(window);
        }
    }
    return std::nullopt;
}

bool WorkspaceGnome::hide(const RunningApplication& application) {
    bool hidden = false;
    for (const ShellWindow& window : std::vector<ShellWindow>(bridge_.windows())) {
        if (window.minimized || applicationOf(window).bundleIdentifier != application.bundleIdentifier) {
            continue;
        }
        if (bridge_.minimize(window.id)) {
            hidden = true;
            hidden_.noteHidden(QString::number(window.id), applicationOf(window));
        }
    }
    if (hidden) {
        const auto front = frontmostApplication();
        if (front && front->bundleIdentifier == application.bundleIdentifier) {
            tracker_.forgetFront();
        }
    }
    return hidden;
}

bool WorkspaceGnome::activate(const RunningApplication& application) {
    // The list is in stacking order, the top window last: the most recently used window of the application.
    const std::vector<ShellWindow>& windows = bridge_.windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (applicationOf(*window).bundleIdentifier == application.bundleIdentifier) {
            return bridge_.activate(window->id);
        }
    }
    return false;
}

std::vector<HiddenWindowRecord::WindowState> WorkspaceGnome::windowStates() const {
    std::vector<HiddenWindowRecord::WindowState> states;
    for (const ShellWindow& window : bridge_.windows()) {
        states.push_back({QString::number(window.id), applicationOf(window), window.minimized});
    }
    return states;
}

void WorkspaceGnome::stateChanged() {
    const LivenessToken::Watch alive = liveness_.watch();
    if (!bridge_.isConnected()) {
        hidden_.strand();
        if (hidden_.isStranded()) {
            log(LogCategory::APP, QStringLiteral("Workspace: the GNOME Shell extension went away while PlumLoft had apps "
                                                 "minimised; they are shown again when it returns"));
        }
    } else if (hidden_.isStranded()) {
        // What a pause hid while the extension was away is the user's again: shown as they left it.
        for (const QString& id : hidden_.takeWindowsToRestore(windowStates())) {
            bridge_.activate(id.toULongLong());
        }
        bridge_.refresh();
    }
    capabilitiesDidChange.send();
    if (alive) {
        windowsChanged();
    }
}

std::vector<RunningApplication> WorkspaceGnome::applicationsLeftHidden() const {
    return hidden_.isStranded() ? hidden_.applications() : std::vector<RunningApplication>{};
}

void WorkspaceGnome::windowsChanged() {
    const LivenessToken::Watch alive = liveness_.watch();
    if (bridge_.isConnected()) {
        hidden_.update(windowStates());
    }
    const std::vector<RunningApplication> before = std::move(running_);
    running_ = runningApplications();
    announceRunningChanges(before, running_, alive);
}

void WorkspaceGnome::focusChanged() {
    const auto front = frontmostApplication();
    if (tracker_.noteActive(front, Clock::current().now()) && front) {
        didActivateApplication.send(*front);
    }
}

}  // namespace plumloft
