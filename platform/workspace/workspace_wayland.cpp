#include "platform/workspace/workspace_wayland.h"

#include <wayland-client.h>

#include <algorithm>

#include "ext-foreign-toplevel-list-v1-client-protocol.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/workspace/process_snapshot.h"
#include "platform/workspace/toplevel_identity.h"
#include "platform/workspace/workspace_x11.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace plumloft {

namespace {

// Versions this code was written against.
constexpr uint32_t kManagerVersion = 3;
constexpr uint32_t kListVersion = 1;
constexpr uint32_t kSeatVersion = 1;

}  // namespace

struct WorkspaceWayland::Toplevel {
    WorkspaceWayland* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* managed = nullptr;
    ext_foreign_toplevel_handle_v1* listed = nullptr;
    uint64_t serial = 0;
    // What the compositor sent since its last "done", applied at the next.
    QString pendingAppId;
    QString pendingTitle;
    bool pendingActivated = false;
    bool pendingMinimized = false;
    // Applied state.
    bool done = false;
    QString appId;
    QString title;
    bool activated = false;
    bool minimized = false;
    RunningApplication application;
    uint64_t lastActive = 0;
};

struct WorkspaceWayland::MinimizeCheck {
    WorkspaceWayland* owner = nullptr;
    wl_callback* callback = nullptr;
    std::vector<uint64_t> asked;
};

// The protocol listeners: plain functions that hand each event to the toplevel or workspace it concerns.
struct WorkspaceWaylandListeners {
    using Toplevel = WorkspaceWayland::Toplevel;

    static QString text(const char* value) { return value ? QString::fromUtf8(value) : QString(); }

    static void managedTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
        static_cast<Toplevel*>(data)->pendingTitle = text(title);
    }
    static void managedAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
        static_cast<Toplevel*>(data)->pendingAppId = text(appId);
    }
    static void managedOutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void managedOutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void managedState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* state) {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->pendingActivated = false;
        toplevel->pendingMinimized = false;
        // The array's size comes from the compositor; only whole entries are read.
        const size_t count = state ? state->size / sizeof(uint32_t) : 0;
        const auto* entries = state ? static_cast<const uint32_t*>(state->data) : nullptr;
        for (size_t i = 0; i < count; ++i) {
            if (entries[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) {
                toplevel->pendingActivated = true;
            } else if (entries[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED) {
                toplevel->pendingMinimized = true;
            }
        }
    }
    static void managedDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->owner->toplevelDone(*toplevel);
    }
    static void managedClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->owner->toplevelClosed(*toplevel);
    }
    static void managedParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    static constexpr zwlr_foreign_toplevel_handle_v1_listener kManaged = {
        managedTitle, managedAppId, managedOutputEnter, managedOutputLeave,
        managedState, managedDone,  managedClosed,      managedParent,
    };

    static void managerToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
        auto* self = static_cast<WorkspaceWayland*>(data);
        auto toplevel = std::make_unique<Toplevel>();
        toplevel->owner = self;
        toplevel->managed = handle;
        toplevel->serial = ++self->nextSerial_;
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kManaged, toplevel.get());
        self->toplevels_.push_back(std::move(toplevel));
    }
    static void managerFinished(void* data, zwlr_foreign_toplevel_manager_v1*) {
        auto* self = static_cast<WorkspaceWayland*>(data);
        log(LogCategory::APP, QStringLiteral("Workspace: the compositor stopped telling the windows' states"));
        self->releaseManager();
    }
    static constexpr zwlr_foreign_toplevel_manager_v1_listener kManager = {managerToplevel, managerFinished};

    static void listedClosed(void* data, ext_foreign_toplevel_handle_v1*) {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->owner->toplevelClosed(*toplevel);
    }
    static void listedDone(void* data, ext_foreign_toplevel_handle_v1*) {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->owner->toplevelDone(*toplevel);
    }
    static void listedTitle(void* data, ext_foreign_toplevel_handle_v1*, const char* title) {
        static_cast<Toplevel*>(data)->pendingTitle = text(title);
    }
    static void listedAppId(void* data, ext_foreign_toplevel_handle_v1*, const char* appId) {
        static_cast<Toplevel*>(data)->pendingAppId = text(appId);
    }
    static void listedIdentifier(void*, ext_foreign_toplevel_handle_v1*, const char*) {}
    static constexpr ext_foreign_toplevel_handle_v1_listener kListed = {listedClosed, listedDone, listedTitle, listedAppId,
                                                                        listedIdentifier};

    static void listToplevel(void* data, ext_foreign_toplevel_list_v1*, ext_foreign_toplevel_handle_v1* handle) {
        auto* self = static_cast<WorkspaceWayland*>(data);
        auto toplevel = std::make_unique<Toplevel>();
        toplevel->owner = self;
        toplevel->listed = handle;
        toplevel->serial = ++self->nextSerial_;
        ext_foreign_toplevel_handle_v1_add_listener(handle, &kListed, toplevel.get());
        self->toplevels_.push_back(std::move(toplevel));
    }
    static void listFinished(void* data, ext_foreign_toplevel_list_v1*) {
        auto* self = static_cast<WorkspaceWayland*>(data);
        log(LogCategory::APP, QStringLiteral("Workspace: the compositor stopped listing the windows"));
        self->releaseList();
    }
    static constexpr ext_foreign_toplevel_list_v1_listener kList = {listToplevel, listFinished};

    static void checkDone(void* data, wl_callback*, uint32_t) {
        auto* check = static_cast<WorkspaceWayland::MinimizeCheck*>(data);
        check->owner->checkMinimized(check);
    }
    static constexpr wl_callback_listener kCheck = {checkDone};
};

bool WorkspaceWayland::isOfferedBy(const WaylandConnection& connection) {
    return connection.hasGlobal(zwlr_foreign_toplevel_manager_v1_interface.name) ||
           connection.hasGlobal(ext_foreign_toplevel_list_v1_interface.name);
}

WorkspaceWayland::WorkspaceWayland(WaylandConnection& connection, WorkspaceWaylandOptions options)
    : DesktopEntryWorkspace(options),
      connection_(connection),
      options_(std::move(options)),
      minimizeIgnored_(options_.minimizeIgnored) {
    subscriptions_.push_back(
        connection_.globalRemoved.connect([this](const WaylandGlobal& global) { handleGlobalRemoved(global.name); }));
    subscriptions_.push_back(connection_.disconnected.connect([this] { handleDisconnected(); }));
    bindManager();
    bindList();
    if (manager_) {
        if (const auto seat = connection_.global(wl_seat_interface.name)) {
            seatName_ = seat->name;
            seat_ = connection_.bind<wl_seat>(&wl_seat_interface, kSeatVersion);
        }
    }
    // The toplevels that exist now, without announcing them as launched or activated.
    connection_.roundtrip();
    announce_ = true;
    refreshFront(false);
}

WorkspaceWayland::~WorkspaceWayland() {
    liveness_.invalidate();
    subscriptions_.clear();
    for (auto& check : checks_) {
        wl_callback_destroy(check->callback);
    }
    checks_.clear();
    releaseManager();
    releaseList();
    releaseSeat();
    connection_.flush();
}

void WorkspaceWayland::bindManager() {
    uint32_t version = 0;
    manager_ = connection_.bind<zwlr_foreign_toplevel_manager_v1>(&zwlr_foreign_toplevel_manager_v1_interface, kManagerVersion,
                                                                  &version);
    if (!manager_) {
        return;
    }
    managerName_ = connection_.global(zwlr_foreign_toplevel_manager_v1_interface.name)->name;
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &WorkspaceWaylandListeners::kManager, this);
}

void WorkspaceWayland::bindList() {
    list_ = connection_.bind<ext_foreign_toplevel_list_v1>(&ext_foreign_toplevel_list_v1_interface, kListVersion);
    if (!list_) {
        return;
    }
    listName_ = connection_.global(ext_foreign_toplevel_list_v1_interface.name)->name;
    ext_foreign_toplevel_list_v1_add_listener(list_, &WorkspaceWaylandListeners::kList, this);
}

void WorkspaceWayland::releaseManager() {
    if (!manager_) {
        return;
    }
    const std::vector<RunningApplication> before = runningApplications();
    std::erase_if(toplevels_, [](const std::unique_ptr<Toplevel>& toplevel) {
        if (!toplevel->managed) {
            return false;
        }
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->managed);
        return true;
    });
    // The manager has no destructor request in the versions bound here: the proxy goes, the compositor keeps
    // nothing of ours once the global or the connection is gone.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
    manager_ = nullptr;
    managerName_ = 0;
    releaseSeat();
    front_.reset();
    if (announce_ && liveness_.alive()) {
        announceRunningChanges(before, runningApplications(), liveness_.watch());
        capabilitiesDidChange.send();
    }
}

void WorkspaceWayland::releaseList() {
    if (!list_) {
        return;
    }
    const std::vector<RunningApplication> before = runningApplications();
    std::erase_if(toplevels_, [](const std::unique_ptr<Toplevel>& toplevel) {
        if (!toplevel->listed) {
            return false;
        }
        ext_foreign_toplevel_handle_v1_destroy(toplevel->listed);
        return true;
    });
    ext_foreign_toplevel_list_v1_destroy(list_);
    list_ = nullptr;
    listName_ = 0;
    if (announce_ && liveness_.alive()) {
        announceRunningChanges(before, runningApplications(), liveness_.watch());
        capabilitiesDidChange.send();
    }
}

void WorkspaceWayland::releaseSeat() {
    if (seat_) {
        wl_seat_destroy(seat_);
        seat_ = nullptr;
        seatName_ = 0;
    }
}

void WorkspaceWayland::handleGlobalRemoved(uint32_t name) {
    if (name == 0) {
        return;
    }
    if (name == managerName_) {
        log(LogCategory::APP, QStringLiteral("Workspace: the compositor withdrew the windows' states; the front "
                                             "application is now unknown"));
        releaseManager();
    } else if (name == listName_) {
        log(LogCategory::APP, QStringLiteral("Workspace: the compositor withdrew the list of windows"));
        releaseList();
    } else if (name == seatName_) {
        // Without a seat nothing can be activated; the states still tell what is in front.
        releaseSeat();
        capabilitiesDidChange.send();
    }
}

void WorkspaceWayland::handleDisconnected() {
    log(LogCategory::APP, QStringLiteral("Workspace: the compositor went away; the front application is now unknown"));
    for (auto& check : checks_) {
        wl_callback_destroy(check->callback);
    }
    checks_.clear();
    releaseManager();
    releaseList();
}

bool WorkspaceWayland::isAvailable() const {
    return connection_.isConnected() && (manager_ || list_);
}

WorkspaceCapabilities WorkspaceWayland::capabilities() const {
    WorkspaceCapabilities capabilities;
    if (!connection_.isConnected()) {
        return capabilities;
    }
    capabilities.frontApplication = manager_ != nullptr;
    capabilities.runningApplications = manager_ || list_;
    capabilities.activate = manager_ && seat_;
    capabilities.hide = manager_ && !minimizeIgnored_;
    return capabilities;
}

void WorkspaceWayland::toplevelDone(Toplevel& toplevel) {
    const std::vector<RunningApplication> before = runningApplications();
    const bool first = !toplevel.done;
    toplevel.done = true;
    if (first || toplevel.pendingAppId != toplevel.appId) {
        toplevel.appId = toplevel.pendingAppId;
        if (options_.ownApplication && !toplevel.appId.isEmpty() && toplevel.appId == options_.ownAppId) {
            toplevel.application = *options_.ownApplication;
        } else {
            toplevel.application = applicationForAppId(toplevel.appId, desktopEntries());
        }
    }
    toplevel.title = toplevel.pendingTitle;
    if (toplevel.managed) {
        if (toplevel.pendingActivated && !toplevel.activated) {
            toplevel.lastActive = ++activationCount_;
        }
        toplevel.activated = toplevel.pendingActivated;
        toplevel.minimized = toplevel.pendingMinimized;
    }
    if (!announce_) {
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    announceRunningChanges(before, runningApplications(), liveness_.watch());
    if (alive && toplevel.managed) {
        refreshFront(true);
    }
}

void WorkspaceWayland::toplevelClosed(Toplevel& toplevel) {
    const std::vector<RunningApplication> before = runningApplications();
    const bool managed = toplevel.managed != nullptr;
    if (toplevel.managed) {
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.managed);
    }
    if (toplevel.listed) {
        ext_foreign_toplevel_handle_v1_destroy(toplevel.listed);
    }
    std::erase_if(toplevels_, [&](const std::unique_ptr<Toplevel>& item) { return item.get() == &toplevel; });
    if (!announce_) {
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    announceRunningChanges(before, runningApplications(), liveness_.watch());
    if (alive && managed) {
        refreshFront(true);
    }
}

void WorkspaceWayland::refreshFront(bool announce) {
    // The most recently activated toplevel that still says so; several can on a desktop with several seats.
    const Toplevel* active = nullptr;
    for (const auto& toplevel : toplevels_) {
        if (toplevel->managed && toplevel->done && toplevel->activated &&
            (!active || toplevel->lastActive > active->lastActive)) {
            active = toplevel.get();
        }
    }
    front_.reset();
    if (active && !active->application.bundleIdentifier.isEmpty()) {
        front_ = active->application;
    }
    const bool activated = tracker_.noteActive(front_, Clock::current().now());
    if (announce && activated && front_) {
        didActivateApplication.send(*front_);
    }
}

std::optional<RunningApplication> WorkspaceWayland::frontmostApplication() const {
    if (!isAvailable()) {
        return std::nullopt;
    }
    return front_;
}

std::vector<RunningApplication> WorkspaceWayland::runningApplications() const {
    std::vector<RunningApplication> applications;
    if (!connection_.isConnected()) {
        return applications;
    }
    for (const auto& toplevel : toplevels_) {
        if (!toplevel->done || toplevel->application.bundleIdentifier.isEmpty()) {
            continue;
        }
        if (std::find(applications.begin(), applications.end(), toplevel->application) == applications.end()) {
            applications.push_back(toplevel->application);
        }
    }
    return applications;
}

std::optional<RunningApplication> WorkspaceWayland::runningApplication(int64_t processIdentifier) const {
    // The compositor names no process of any window; a process this machine shows (an idle inhibitor's holder) is
    // an open application only when it runs the program of the desktop entry of one with windows now.
    if (processIdentifier <= 0) {
        return std::nullopt;
    }
    const auto process = readProcessSnapshot(processIdentifier);
    if (!process || process->executable.isEmpty()) {
        return std::nullopt;
    }
    const auto entry = desktopEntries().entryForExecutable(process->executable);
    if (!entry) {
        return std::nullopt;
    }
    RunningApplication application = WorkspaceX11::identityForEntry(*entry, processIdentifier);
    for (const RunningApplication& running : runningApplications()) {
        if (running.bundleIdentifier == application.bundleIdentifier) {
            return application;
        }
    }
    return std::nullopt;
}

std::vector<WorkspaceWayland::Toplevel*> WorkspaceWayland::managedToplevelsOf(const RunningApplication& application) const {
    std::vector<Toplevel*> matching;
    if (application.bundleIdentifier.isEmpty()) {
        return matching;
    }
    for (const auto& toplevel : toplevels_) {
        // Process ids are unknown here, so the identity without it decides.
        if (toplevel->managed && toplevel->done && toplevel->application.bundleIdentifier == application.bundleIdentifier) {
            matching.push_back(toplevel.get());
        }
    }
    return matching;
}

bool WorkspaceWayland::hide(const RunningApplication& application) {
    if (!isAvailable() || minimizeIgnored_) {
        return false;
    }
    const std::vector<Toplevel*> toplevels = managedToplevelsOf(application);
    if (toplevels.empty()) {
        return false;
    }
    auto check = std::make_unique<MinimizeCheck>();
    check->owner = this;
    for (Toplevel* toplevel : toplevels) {
        zwlr_foreign_toplevel_handle_v1_set_minimized(toplevel->managed);
        check->asked.push_back(toplevel->serial);
    }
    // The compositor answers a request it honours with the new state before it answers this sync.
    check->callback = wl_display_sync(connection_.display());
    wl_callback_add_listener(check->callback, &WorkspaceWaylandListeners::kCheck, check.get());
    checks_.push_back(std::move(check));
    connection_.flush();
    if (front_ && front_->bundleIdentifier == application.bundleIdentifier) {
        tracker_.forgetFront();
    }
    return true;
}

void WorkspaceWayland::checkMinimized(MinimizeCheck* check) {
    wl_callback_destroy(check->callback);
    const std::vector<uint64_t> asked = std::move(check->asked);
    std::erase_if(checks_, [&](const std::unique_ptr<MinimizeCheck>& item) { return item.get() == check; });
    bool anyStillThere = false;
    for (const auto& toplevel : toplevels_) {
        if (std::find(asked.begin(), asked.end(), toplevel->serial) == asked.end()) {
            continue;
        }
        if (toplevel->minimized) {
            return;
        }
        anyStillThere = true;
    }
    if (!anyStillThere || minimizeIgnored_) {
        return;
    }
    minimizeIgnored_ = true;
    log(LogCategory::APP, QStringLiteral("Workspace: the compositor does not minimise windows; hidden applications "
                                         "stay in sight unless a window covers them"));
    capabilitiesDidChange.send();
}

bool WorkspaceWayland::activate(const RunningApplication& application) {
    if (!isAvailable() || !seat_) {
        return false;
    }
    const std::vector<Toplevel*> toplevels = managedToplevelsOf(application);
    if (toplevels.empty()) {
        return false;
    }
    // The window the user had in front last, else the newest one.
    Toplevel* target = toplevels.back();
    for (Toplevel* toplevel : toplevels) {
        if (toplevel->lastActive > target->lastActive) {
            target = toplevel;
        }
    }
    if (target->minimized) {
        zwlr_foreign_toplevel_handle_v1_unset_minimized(target->managed);
    }
    zwlr_foreign_toplevel_handle_v1_activate(target->managed, seat_);
    connection_.flush();
    return true;
}

QStringList WorkspaceWayland::toplevelsForTesting() const {
    QStringList described;
    for (const auto& toplevel : toplevels_) {
        described << QStringLiteral("%1|%2|%3|%4")
                         .arg(toplevel->appId, toplevel->title, toplevel->activated ? QStringLiteral("activated") : QString(),
                              toplevel->minimized ? QStringLiteral("minimized") : QString());
    }
    return described;
}

}  // namespace plumloft
