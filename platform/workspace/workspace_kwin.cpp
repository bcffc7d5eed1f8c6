#include "platform/workspace/workspace_kwin.h"

#include <unistd.h>

#include <algorithm>

#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/toplevel_identity.h"
#include "platform/workspace/workspace_x11.h"

namespace plumloft {

WorkspaceKWin::WorkspaceKWin(KWinScriptBridge& bridge, WorkspaceKWinOptions options)
    : DesktopEntryWorkspace(options), bridge_(bridge), options_(std::move(options)) {
    subscriptions_.push_back(bridge_.windowChanged.connect([this](const KWinScriptBridge::Window& w) { handleWindow(w); }));
    subscriptions_.push_back(bridge_.windowRemoved.connect([this](const QString& id) { handleRemoved(id); }));
    subscriptions_.push_back(bridge_.activeWindowChanged.connect([this](const std::optional<QString>& id) { handleActive(id); }));
    subscriptions_.push_back(bridge_.didConnect.connect([this] { handleConnectionChange(); }));
    subscriptions_.push_back(bridge_.didDisconnect.connect([this] { handleConnectionChange(); }));
    for (const auto& [id, window] : bridge_.windows()) {
        handleWindow(window);
    }
    handleActive(bridge_.activeWindowId());
}

WorkspaceKWin::~WorkspaceKWin() = default;

bool WorkspaceKWin::isAvailable() const {
    return bridge_.isConnected();
}

WorkspaceCapabilities WorkspaceKWin::capabilities() const {
    const bool connected = bridge_.isConnected();
    return {connected, connected, connected, connected, connected};
}

RunningApplication WorkspaceKWin::applicationFor(const KWinScriptBridge::Window& window) const {
    if (options_.ownApplication && window.pid == ::getpid()) {
        return *options_.ownApplication;
    }
    // KWin names a native window's app_id as its desktop-file name where it found the entry, and an Xwayland
    // window's class as its resource class.
    RunningApplication application = applicationForAppId(window.desktopFileName, desktopEntries());
    if (application.bundleIdentifier.isEmpty()) {
        application = applicationForAppId(window.resourceClass, desktopEntries());
    }
    application.processIdentifier = window.pid;
    return application;
}

void WorkspaceKWin::handleWindow(const KWinScriptBridge::Window& window) {
    const std::vector<RunningApplication> before = runningApplications();
    Entry& entry = windows_[window.id];
    if (entry.order == 0) {
        entry.order = ++nextOrder_;
    }
    entry.application = applicationFor(window);
    entry.minimized = window.minimized;
    if (!restorePending_) {
        hidden_.update(windowStates());
    }
    announceRunningChanges(before, runningApplications(), liveness_.watch());
}

void WorkspaceKWin::handleRemoved(const QString& id) {
    const std::vector<RunningApplication> before = runningApplications();
    if (windows_.erase(id) == 0) {
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    if (!restorePending_) {
        hidden_.update(windowStates());
    }
    announceRunningChanges(before, runningApplications(), liveness_.watch());
    if (alive) {
        handleActive(bridge_.activeWindowId());
    }
}

void WorkspaceKWin::handleActive(const std::optional<QString>& id) {
    // The script reports its windows first and the active one after them: the list is whole now.
    if (restorePending_ && !restoreHidden()) {
        return;
    }
    front_.reset();
    if (id) {
        const auto found = windows_.find(*id);
        if (found != windows_.end()) {
            found->second.lastActive = ++activationCount_;
            if (!found->second.application.bundleIdentifier.isEmpty()) {
                front_ = found->second.application;
            }
        }
    }
    const bool activated = tracker_.noteActive(front_, Clock::current().now());
    if (activated && front_) {
        didActivateApplication.send(*front_);
    }
}

void WorkspaceKWin::handleConnectionChange() {
    const std::vector<RunningApplication> before = runningApplications();
    const LivenessToken::Watch alive = liveness_.watch();
    if (!bridge_.isConnected()) {
        windows_.clear();
        front_.reset();
        restorePending_ = false;
        hidden_.strand();
        tracker_.noteActive(std::nullopt, Clock::current().now());
        log(LogCategory::APP, QStringLiteral("Workspace: KWin's window reports stopped; the front application is unknown%1")
                                  .arg(hidden_.isStranded() ? QStringLiteral("; apps PlumLoft minimised are shown again "
                                                                             "when they return")
                                                            : QString()));
    } else {
        restorePending_ = hidden_.isStranded();
        log(LogCategory::APP, QStringLiteral("Workspace: KWin reports its windows"));
    }
    announceRunningChanges(before, runningApplications(), liveness_.watch());
    if (alive) {
        capabilitiesDidChange.send();
    }
}

std::vector<HiddenWindowRecord::WindowState> WorkspaceKWin::windowStates() const {
    std::vector<HiddenWindowRecord::WindowState> states;
    for (const auto& [id, entry] : windows_) {
        states.push_back({id, entry.application, entry.minimized});
    }
    return states;
}

bool WorkspaceKWin::restoreHidden() {
    restorePending_ = false;
    // What a pause hid while the script was away is the user's again: shown as they left it.
    for (const QString& id : hidden_.takeWindowsToRestore(windowStates())) {
        bridge_.request(QStringLiteral("activate"), id);
    }
    const LivenessToken::Watch alive = liveness_.watch();
    capabilitiesDidChange.send();
    return static_cast<bool>(alive);
}

std::vector<RunningApplication> WorkspaceKWin::applicationsLeftHidden() const {
    return hidden_.isStranded() ? hidden_.applications() : std::vector<RunningApplication>{};
}

std::optional<RunningApplication> WorkspaceKWin::frontmostApplication() const {
    return isAvailable() ? front_ : std::nullopt;
}

std::vector<RunningApplication> WorkspaceKWin::runningApplications() const {
    std::vector<const Entry*> ordered;
    for (const auto& [id, entry] : windows_) {
        if (!entry.application.bundleIdentifier.isEmpty()) {
            ordered.push_back(&entry);
        }
    }
    std::sort(ordered.begin(), ordered.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    std::vector<RunningApplication> applications;
    for (const Entry* entry : ordered) {
        if (std::find(applications.begin(), applications.end(), entry->application) == applications.end()) {
            applications.push_back(entry->application);
        }
    }
    return applications;
}

std::optional<RunningApplication> WorkspaceKWin::runningApplication(int64_t processIdentifier) const {
    if (processIdentifier <= 0) {
        return std::nullopt;
    }
    for (const auto& [id, entry] : windows_) {
        if (entry.application.processIdentifier == processIdentifier && !entry.application.bundleIdentifier.isEmpty()) {
            return entry.application;
        }
    }
    return std::nullopt;
}

std::vector<std::pair<QString, const WorkspaceKWin::Entry*>> WorkspaceKWin::windowsOf(
    const RunningApplication& application) const {
    std::vector<std::pair<QString, const Entry*>> matching;
    if (application.bundleIdentifier.isEmpty()) {
        return matching;
    }
    // Whichever of the application's processes shows it: a program that runs a process per window is one
    // application, and the window in front may be any process's.
    for (const auto& [id, entry] : windows_) {
        if (entry.application.bundleIdentifier == application.bundleIdentifier) {
            matching.emplace_back(id, &entry);
        }
    }
    return matching;
}

bool WorkspaceKWin::hide(const RunningApplication& application) {
    if (!isAvailable()) {
        return false;
    }
    const auto windows = windowsOf(application);
    if (windows.empty()) {
        return false;
    }
    for (const auto& [id, entry] : windows) {
        bridge_.request(QStringLiteral("minimize"), id);
        hidden_.noteHidden(id, entry->application);
    }
    if (front_ && front_->bundleIdentifier == application.bundleIdentifier) {
        tracker_.forgetFront();
    }
    return true;
}

bool WorkspaceKWin::activate(const RunningApplication& application) {
    if (!isAvailable()) {
        return false;
    }
    const auto windows = windowsOf(application);
    if (windows.empty()) {
        return false;
    }
    // The window the user had in front last, else the newest one.
    const std::pair<QString, const Entry*>* target = &windows.front();
    for (const auto& candidate : windows) {
        if (candidate.second->lastActive > target->second->lastActive ||
            (candidate.second->lastActive == target->second->lastActive && candidate.second->order > target->second->order)) {
            target = &candidate;
        }
    }
    bridge_.request(QStringLiteral("activate"), target->first);
    return true;
}

}  // namespace plumloft
