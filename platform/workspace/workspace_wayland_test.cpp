#include "platform/workspace/workspace_wayland.h"

#include <gtest/gtest.h>
#include <wayland-server.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>

#include "ext-foreign-toplevel-list-v1-server-protocol.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/wayland/testing/test_compositor.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/workspace/toplevel_identity.h"
#include "wlr-foreign-toplevel-management-unstable-v1-server-protocol.h"

namespace plumloft {
namespace {

using testing::TestCompositor;
using testing::waitFor;

// The compositor's side of the wlroots toplevel manager, for one client: the test opens and closes windows,
// changes which one is active, and reads the requests the workspace made. Everything but `requests` lives on the
// server thread and is touched inside `TestCompositor::run` only.
class FakeToplevelManager {
public:
    explicit FakeToplevelManager(TestCompositor& compositor, bool honoursMinimize)
        : compositor_(compositor), honoursMinimize_(honoursMinimize) {
        compositor_.run([this](wl_display* display) {
            global_ = wl_global_create(display, &zwlr_foreign_toplevel_manager_v1_interface, 3, this, &FakeToplevelManager::bind);
            wl_global_create(display, &wl_seat_interface, 1, nullptr,
                             [](wl_client* client, void*, uint32_t version, uint32_t id) {
                                 static_cast<void>(wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id));
                             });
        });
    }

    // The client may still send requests for these windows after this (its proxies go later, on its own
    // thread's time): from now on they reach nothing of this object.
    ~FakeToplevelManager() {
        compositor_.run([this](wl_display*) {
            for (auto& window : windows_) {
                if (window->resource) {
                    wl_resource_set_implementation(window->resource, &kGone, nullptr, nullptr);
                }
            }
        });
    }

    // A new window; `appId` null sends none, as some clients give none.
    int open(const char* appId, const char* title) {
        int index = 0;
        compositor_.run([&](wl_display*) {
            auto window = std::make_unique<Window>();
            window->fake = this;
            window->hasAppId = appId != nullptr;
            window->appId = appId ? appId : "";
            window->title = title;
            windows_.push_back(std::move(window));
            if (manager_) {
                announce(*windows_.back());
            }
            index = static_cast<int>(windows_.size()) - 1;
        });
        return index;
    }
    // Makes `index` the active window (the one with the keyboard), the others inactive.
    void activate(int index) {
        compositor_.run([&](wl_display*) {
            for (size_t i = 0; i < windows_.size(); ++i) {
                if (windows_[i]->activated != (static_cast<int>(i) == index)) {
                    windows_[i]->activated = static_cast<int>(i) == index;
                    if (windows_[i]->resource) {
                        sendState(*windows_[i]);
                    }
                }
            }
        });
    }
    void close(int index) {
        compositor_.run([&](wl_display*) { zwlr_foreign_toplevel_handle_v1_send_closed(windows_[index]->resource); });
    }
    void withdraw() {
        compositor_.run([&](wl_display*) { wl_global_destroy(global_); });
    }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    struct Window {
        FakeToplevelManager* fake = nullptr;
        wl_resource* resource = nullptr;
        bool hasAppId = false;
        std::string appId;
        std::string title;
        bool activated = false;
        bool minimized = false;
    };

    static void bind(wl_client* client, void* data, uint32_t version, uint32_t id) {
        auto* self = static_cast<FakeToplevelManager*>(data);
        self->manager_ = wl_resource_create(client, &zwlr_foreign_toplevel_manager_v1_interface, static_cast<int>(version), id);
        wl_resource_set_implementation(self->manager_, &kManager, self, nullptr);
        for (auto& window : self->windows_) {
            self->announce(*window);
        }
    }
    void announce(Window& window) {
        window.resource = wl_resource_create(wl_resource_get_client(manager_), &zwlr_foreign_toplevel_handle_v1_interface,
                                             wl_resource_get_version(manager_), 0);
        wl_resource_set_implementation(window.resource, &kHandle, &window, [](wl_resource* resource) {
            // Also when the client goes without destroying it.
            static_cast<Window*>(wl_resource_get_user_data(resource))->resource = nullptr;
        });
        zwlr_foreign_toplevel_manager_v1_send_toplevel(manager_, window.resource);
        zwlr_foreign_toplevel_handle_v1_send_title(window.resource, window.title.c_str());
        if (window.hasAppId) {
            zwlr_foreign_toplevel_handle_v1_send_app_id(window.resource, window.appId.c_str());
        }
        sendState(window);
    }
    static void sendState(Window& window) {
        wl_array state;
        wl_array_init(&state);
        if (window.activated) {
            *static_cast<uint32_t*>(wl_array_add(&state, sizeof(uint32_t))) = ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        }
        if (window.minimized) {
            *static_cast<uint32_t*>(wl_array_add(&state, sizeof(uint32_t))) = ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED;
        }
        zwlr_foreign_toplevel_handle_v1_send_state(window.resource, &state);
        wl_array_release(&state);
        zwlr_foreign_toplevel_handle_v1_send_done(window.resource);
    }
    static Window& windowOf(wl_resource* resource) { return *static_cast<Window*>(wl_resource_get_user_data(resource)); }
    static void record(wl_resource* resource, const char* request) {
        Window& window = windowOf(resource);
        std::lock_guard lock(window.fake->mutex_);
        window.fake->requests_.push_back(std::string(request) + " " + window.appId);
    }

    static const struct zwlr_foreign_toplevel_manager_v1_interface kManager;
    static const struct zwlr_foreign_toplevel_handle_v1_interface kHandle;
    static const struct zwlr_foreign_toplevel_handle_v1_interface kGone;

    TestCompositor& compositor_;
    const bool honoursMinimize_;
    wl_global* global_ = nullptr;
    wl_resource* manager_ = nullptr;
    std::vector<std::unique_ptr<Window>> windows_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

const struct zwlr_foreign_toplevel_manager_v1_interface FakeToplevelManager::kManager = {
    [](wl_client*, wl_resource* resource) {
        zwlr_foreign_toplevel_manager_v1_send_finished(resource);
        wl_resource_destroy(resource);
    },
};
const struct zwlr_foreign_toplevel_handle_v1_interface FakeToplevelManager::kHandle = {
    .set_maximized = [](wl_client*, wl_resource*) {},
    .unset_maximized = [](wl_client*, wl_resource*) {},
    .set_minimized =
        [](wl_client*, wl_resource* resource) {
            record(resource, "minimize");
            Window& window = windowOf(resource);
            if (window.fake->honoursMinimize_) {
                window.minimized = true;
                window.activated = false;
                sendState(window);
            }
        },
    .unset_minimized = [](wl_client*, wl_resource* resource) { record(resource, "unminimize"); },
    .activate = [](wl_client*, wl_resource* resource, wl_resource*) { record(resource, "activate"); },
    .close = [](wl_client*, wl_resource*) {},
    .set_rectangle = [](wl_client*, wl_resource*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    .destroy = [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
    .set_fullscreen = [](wl_client*, wl_resource*, wl_resource*) {},
    .unset_fullscreen = [](wl_client*, wl_resource*) {},
};
const struct zwlr_foreign_toplevel_handle_v1_interface FakeToplevelManager::kGone = {
    .set_maximized = [](wl_client*, wl_resource*) {},
    .unset_maximized = [](wl_client*, wl_resource*) {},
    .set_minimized = [](wl_client*, wl_resource*) {},
    .unset_minimized = [](wl_client*, wl_resource*) {},
    .activate = [](wl_client*, wl_resource*, wl_resource*) {},
    .close = [](wl_client*, wl_resource*) {},
    .set_rectangle = [](wl_client*, wl_resource*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    .destroy = [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); },
    .set_fullscreen = [](wl_client*, wl_resource*, wl_resource*) {},
    .unset_fullscreen = [](wl_client*, wl_resource*) {},
};

// The compositor's side of the standard toplevel list, for one client: it lists windows by app_id, and says
// nothing of their state.
class FakeToplevelList {
public:
    explicit FakeToplevelList(TestCompositor& compositor) : compositor_(compositor) {
        compositor_.run([this](wl_display* display) {
            wl_global_create(
                display, &ext_foreign_toplevel_list_v1_interface, 1, this,
                [](wl_client* client, void* data, uint32_t version, uint32_t id) {
                    auto* self = static_cast<FakeToplevelList*>(data);
                    static const struct ext_foreign_toplevel_list_v1_interface implementation = {
                        [](wl_client*, wl_resource* resource) { ext_foreign_toplevel_list_v1_send_finished(resource); },
                        [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }};
                    self->list_ =
                        wl_resource_create(client, &ext_foreign_toplevel_list_v1_interface, static_cast<int>(version), id);
                    wl_resource_set_implementation(self->list_, &implementation, self, nullptr);
                });
        });
    }
    // A window, once the client listens.
    void open(const char* appId) {
        compositor_.run([&](wl_display*) {
            static const struct ext_foreign_toplevel_handle_v1_interface handle = {
                [](wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }};
            wl_resource* resource =
                wl_resource_create(wl_resource_get_client(list_), &ext_foreign_toplevel_handle_v1_interface, 1, 0);
            wl_resource_set_implementation(resource, &handle, nullptr, nullptr);
            ext_foreign_toplevel_list_v1_send_toplevel(list_, resource);
            ext_foreign_toplevel_handle_v1_send_app_id(resource, appId);
            ext_foreign_toplevel_handle_v1_send_title(resource, "window");
            ext_foreign_toplevel_handle_v1_send_done(resource);
        });
    }
    bool isBound() {
        bool bound = false;
        compositor_.run([&](wl_display*) { bound = list_ != nullptr; });
        return bound;
    }

private:
    TestCompositor& compositor_;
    wl_resource* list_ = nullptr;
};

QByteArray toplevelEntryText(const char* name, const char* extra = "") {
    return QByteArray("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + name + "\n" + extra;
}

// Installed applications the toplevels map to.
class ToplevelIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        applications_ = dir_.path() + QStringLiteral("/applications");
        QDir().mkpath(applications_);
        write("org.example.Notes.desktop", toplevelEntryText("Notes"));
        write("clock.desktop", toplevelEntryText("xclock", "StartupWMClass=XClock\n"));
        write("player.desktop", toplevelEntryText("tune-player"));
        write("google-chrome.desktop", toplevelEntryText("Google Chrome"));
    }
    void write(const char* name, const QByteArray& text) {
        ASSERT_TRUE(testing::writeFile(applications_ + QLatin1Char('/') + QLatin1String(name), text));
    }

    QTemporaryDir dir_;
    QString applications_;
};

TEST_F(ToplevelIdentityTest, MapsAppIdsToTheInstalledApplications) {
    DesktopEntryIndex index({applications_}, {});
    struct Case {
        const char* appId;
        const char* bundleIdentifier;
        const char* name;
        bool hasLocation;
    };
    const Case cases[] = {
        {"org.example.Notes", "org.example.Notes", "Notes", true},          // the desktop-file id
        {"org.example.Notes.desktop", "org.example.Notes", "Notes", true},  // the file's name
        {"XClock", "clock", "xclock", true},                                // an Xwayland window's class
        {"xclock", "clock", "xclock", true},                                // the same class as KWin reports it
        {"Unlisted-Tool", "unlisted-tool", "Unlisted-Tool", false},         // a class of no entry, as sway spells it
        {"unlisted-tool", "unlisted-tool", "unlisted-tool", false},         // and as KWin does: one application
        {"tune-player", "player", "tune-player", true},                     // the entry's program
        {"google-chrome", "com.google.Chrome", "Google Chrome", true},      // the product's own identifier
        {"org.example.Unknown", "org.example.unknown", "org.example.Unknown", false},
        {"", "", "", false},
        {"   ", "", "", false},
    };
    for (const Case& c : cases) {
        const RunningApplication application = applicationForAppId(QString::fromUtf8(c.appId), index);
        EXPECT_EQ(application.bundleIdentifier, QString::fromUtf8(c.bundleIdentifier)) << c.appId;
        EXPECT_EQ(application.localizedName, QString::fromUtf8(c.name)) << c.appId;
        EXPECT_EQ(application.bundleLocation.has_value(), c.hasLocation) << c.appId;
        EXPECT_EQ(application.processIdentifier, 0) << "the compositor names no process";
    }
}

class WorkspaceWaylandTest : public ToplevelIdentityTest {
protected:
    std::unique_ptr<WorkspaceWayland> start(FakeToplevelManager&) {
        connection_ = WaylandConnection::open(compositor_.socketName());
        if (!connection_) {
            return nullptr;
        }
        WorkspaceWaylandOptions options;
        options.applicationDirs = {applications_};
        options.localeKeys = QStringList();
        return std::make_unique<WorkspaceWayland>(*connection_, options);
    }

    TestCompositor compositor_;
    std::unique_ptr<WaylandConnection> connection_;
};

RunningApplication application(const char* bundleIdentifier) {
    RunningApplication application;
    application.bundleIdentifier = QString::fromUtf8(bundleIdentifier);
    return application;
}

std::vector<QString> identifiers(const std::vector<RunningApplication>& applications) {
    std::vector<QString> ids;
    for (const auto& application : applications) {
        ids.push_back(application.bundleIdentifier);
    }
    return ids;
}

TEST_F(WorkspaceWaylandTest, FollowsTheActiveToplevelAndTheOpenOnes) {
    FakeToplevelManager manager(compositor_, true);
    const int notes = manager.open("org.example.Notes", "Shopping list");
    manager.activate(notes);
    auto workspace = start(manager);
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->isAvailable());
    ASSERT_TRUE(workspace->frontmostApplication());
    EXPECT_EQ(workspace->frontmostApplication()->bundleIdentifier, QStringLiteral("org.example.Notes"));

    std::vector<QString> activated;
    std::vector<QString> launched;
    std::vector<QString> terminated;
    Subscription a = workspace->didActivateApplication.connect(
        [&](const RunningApplication& app) { activated.push_back(app.bundleIdentifier); });
    Subscription l =
        workspace->didLaunchApplication.connect([&](const RunningApplication& app) { launched.push_back(app.bundleIdentifier); });
    Subscription t = workspace->didTerminateApplication.connect(
        [&](const RunningApplication& app) { terminated.push_back(app.bundleIdentifier); });

    const int clock = manager.open("XClock", "xclock");
    manager.activate(clock);
    ASSERT_TRUE(waitFor([&] { return !activated.empty(); }));
    EXPECT_EQ(activated, std::vector<QString>{QStringLiteral("clock")});
    EXPECT_EQ(launched, std::vector<QString>{QStringLiteral("clock")});
    EXPECT_EQ(identifiers(workspace->runningApplications()),
              (std::vector<QString>{QStringLiteral("org.example.Notes"), QStringLiteral("clock")}));
    EXPECT_FALSE(workspace->runningApplication(1)) << "no process is known, none is guessed";

    // A window without an app_id names no application: it is neither listed nor in front, and nothing breaks.
    const int nameless = manager.open(nullptr, "untitled");
    manager.activate(nameless);
    ASSERT_TRUE(waitFor([&] { return !workspace->frontmostApplication(); }));
    EXPECT_EQ(workspace->runningApplications().size(), 2u);

    manager.close(clock);
    ASSERT_TRUE(waitFor([&] { return !terminated.empty(); }));
    EXPECT_EQ(terminated, std::vector<QString>{QStringLiteral("clock")});
}

// An idle inhibitor's holder is known by its process only: it is an open application when it runs the program of
// one whose windows are open, and nothing else.
TEST_F(WorkspaceWaylandTest, AProcessIsAnOpenApplicationOnlyByTheProgramItRuns) {
    write("selftest.desktop",
          "[Desktop Entry]\nType=Application\nName=Self\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + "\n");
    FakeToplevelManager manager(compositor_, true);
    manager.open("org.example.Notes", "Shopping list");
    auto workspace = start(manager);
    ASSERT_TRUE(workspace);
    const int64_t self = QCoreApplication::applicationPid();
    EXPECT_FALSE(workspace->runningApplication(self)) << "its application shows no window";

    manager.open("selftest", "Self");
    ASSERT_TRUE(waitFor([&] { return workspace->runningApplications().size() == 2; }));
    const auto found = workspace->runningApplication(self);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bundleIdentifier, QStringLiteral("selftest"));
    EXPECT_EQ(found->processIdentifier, self);
    EXPECT_FALSE(workspace->runningApplication(0));
}

TEST_F(WorkspaceWaylandTest, ActivatesAndHidesTheRightToplevels) {
    FakeToplevelManager manager(compositor_, true);
    const int notes = manager.open("org.example.Notes", "Shopping list");
    manager.open("tune-player", "Playing");
    manager.activate(notes);
    auto workspace = start(manager);
    ASSERT_TRUE(workspace);
    RunningApplication player = workspace->runningApplications().back();
    ASSERT_EQ(player.bundleIdentifier, QStringLiteral("player"));

    EXPECT_TRUE(workspace->activate(player));
    ASSERT_TRUE(waitFor([&] { return !manager.requests().empty(); }));
    EXPECT_EQ(manager.requests(), std::vector<std::string>{"activate tune-player"});

    const RunningApplication notesApp = *workspace->frontmostApplication();
    EXPECT_TRUE(workspace->hide(notesApp));
    ASSERT_TRUE(waitFor([&] { return manager.requests().size() == 2; }));
    EXPECT_EQ(manager.requests().back(), "minimize org.example.Notes");
    ASSERT_TRUE(waitFor([&] { return workspace->toplevelsForTesting().front().endsWith(QLatin1String("minimized")); }));
    EXPECT_TRUE(workspace->capabilities().hide) << "this compositor minimises";
    EXPECT_FALSE(workspace->hide(application("org.example.Unknown")));
}

TEST_F(WorkspaceWaylandTest, ACompositorThatDoesNotMinimiseMakesHidingUnavailable) {
    FakeToplevelManager manager(compositor_, false);
    manager.activate(manager.open("org.example.Notes", "Shopping list"));
    auto workspace = start(manager);
    ASSERT_TRUE(workspace);
    ASSERT_TRUE(workspace->capabilities().hide);
    int changes = 0;
    Subscription c = workspace->capabilitiesDidChange.connect([&] { ++changes; });

    EXPECT_TRUE(workspace->hide(*workspace->frontmostApplication()));
    ASSERT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_FALSE(workspace->capabilities().hide);
    EXPECT_TRUE(workspace->capabilities().frontApplication);
    // Said once: a hide that cannot work is refused rather than reported done.
    EXPECT_FALSE(workspace->hide(*workspace->frontmostApplication()));
    EXPECT_EQ(manager.requests().size(), 1u);
}

// A compositor with the standard list only tells which applications run, not which one is in front: the
// capabilities say exactly that.
TEST_F(WorkspaceWaylandTest, TheStandardListAloneListsTheApplicationsButNotTheFront) {
    FakeToplevelList list(compositor_);
    connection_ = WaylandConnection::open(compositor_.socketName());
    ASSERT_TRUE(connection_);
    WorkspaceWaylandOptions options;
    options.applicationDirs = {applications_};
    WorkspaceWayland workspace(*connection_, options);
    ASSERT_TRUE(list.isBound());
    list.open("org.example.Notes");
    list.open("XClock");
    ASSERT_TRUE(waitFor([&] { return workspace.runningApplications().size() == 2; }));
    EXPECT_EQ(identifiers(workspace.runningApplications()),
              (std::vector<QString>{QStringLiteral("org.example.Notes"), QStringLiteral("clock")}));
    EXPECT_TRUE(workspace.isAvailable());
    EXPECT_EQ(workspace.capabilities(), (WorkspaceCapabilities{false, true, false, false, false}));
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_FALSE(workspace.activate(workspace.runningApplications().front()));
    EXPECT_FALSE(workspace.hide(workspace.runningApplications().front()));
}

TEST_F(WorkspaceWaylandTest, AWithdrawnGlobalOrAQuittingCompositorLeavesItUnavailable) {
    for (const bool quits : {false, true}) {
        SCOPED_TRACE(quits ? "compositor quits" : "global withdrawn");
        TestCompositor compositor;
        FakeToplevelManager manager(compositor, true);
        manager.activate(manager.open("org.example.Notes", "Shopping list"));
        auto connection = WaylandConnection::open(compositor.socketName());
        ASSERT_TRUE(connection);
        WorkspaceWaylandOptions options;
        options.applicationDirs = {applications_};
        WorkspaceWayland workspace(*connection, options);
        ASSERT_TRUE(workspace.frontmostApplication());
        int changes = 0;
        Subscription c = workspace.capabilitiesDidChange.connect([&] { ++changes; });

        if (quits) {
            compositor.stop();
        } else {
            manager.withdraw();
        }
        ASSERT_TRUE(waitFor([&] { return !workspace.isAvailable(); }));
        EXPECT_GT(changes, 0);
        EXPECT_FALSE(workspace.frontmostApplication());
        EXPECT_TRUE(workspace.runningApplications().empty());
        EXPECT_EQ(workspace.capabilities(), WorkspaceCapabilities{});
        EXPECT_FALSE(workspace.hide(application("org.example.Notes")));
        EXPECT_FALSE(workspace.activate(application("org.example.Notes")));
        // Installed applications do not depend on the compositor.
        EXPECT_TRUE(workspace.installedApplication(QStringLiteral("org.example.Notes")));
    }
}

}  // namespace
}  // namespace plumloft
