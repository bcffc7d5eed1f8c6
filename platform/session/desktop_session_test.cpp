#include "platform/session/desktop_session.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

using Type = DesktopSessionFacts::Type;
using WorkspaceBackend = DesktopBackends::Workspace;
using IdleBackend = DesktopBackends::Idle;

TEST(DesktopSessionTest, ChoosesEachServicesBackendFromWhatTheSessionOffers) {
    const QStringList sway = {"wl_compositor",     "wl_seat",          "zwlr_layer_shell_v1", "zwlr_foreign_toplevel_manager_v1",
                              "org_kde_kwin_idle", "xdg_activation_v1"};
    const QStringList newer = {"wl_seat", "ext_foreign_toplevel_list_v1", "ext_idle_notifier_v1", "org_kde_kwin_idle"};
    const QStringList bare = {"wl_compositor", "wl_seat", "xdg_wm_base"};
    const QStringList plasma = {"wl_compositor",        "wl_seat",           "zwlr_layer_shell_v1",
                                "ext_idle_notifier_v1", "org_kde_kwin_idle", "org_kde_plasma_window_management"};
    struct Case {
        const char* name;
        DesktopSessionFacts facts;
        DesktopBackends expected;
    };
    const Case cases[] = {
        {"X11", {Type::x11, "openbox", false, {}}, {WorkspaceBackend::x11, IdleBackend::x11, false}},
        {"sway", {Type::wayland, "sway", true, sway}, {WorkspaceBackend::waylandToplevels, IdleBackend::waylandKdeIdle, true}},
        // The standard idle protocol wins over the older one; the list alone still lists the applications.
        {"newer compositor",
         {Type::wayland, "", true, newer},
         {WorkspaceBackend::waylandToplevels, IdleBackend::waylandIdleNotify, false}},
        // Xwayland's $DISPLAY does not make an X11 session: its windows are only the X clients'.
        {"Wayland without window list", {Type::wayland, "gnome", true, bare}, {WorkspaceBackend::none, IdleBackend::none, false}},
        // KWin lists its windows to its own scripts only; layer shell and idle are the shared protocols.
        {"KWin",
         {Type::wayland, "kde", true, plasma, true},
         {WorkspaceBackend::kwinScript, IdleBackend::waylandIdleNotify, false}},
        {"KWin sharing its window list",
         {Type::wayland, "kde", true, newer, true},
         {WorkspaceBackend::waylandToplevels, IdleBackend::waylandIdleNotify, false}},
        {"KDE without KWin on the bus",
         {Type::wayland, "kde", true, plasma, false},
         {WorkspaceBackend::none, IdleBackend::waylandIdleNotify, false}},
        {"KWin on an X11 session", {Type::x11, "kde", false, {}, true}, {WorkspaceBackend::x11, IdleBackend::x11, false}},
        {"compositor unreachable", {Type::wayland, "sway", false, {}}, {WorkspaceBackend::none, IdleBackend::none, false}},
        {"idle protocol without a seat",
         {Type::wayland, "", true, {"ext_idle_notifier_v1"}},
         {WorkspaceBackend::none, IdleBackend::none, false}},
        {"no display", {Type::none, "", false, {}}, {WorkspaceBackend::none, IdleBackend::none, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseDesktopBackends(c.facts), c.expected) << c.name;
    }
}

TEST(DesktopSessionTest, ChoosesTheKeyAndThePauseWindowFromWhatTheSessionOffers) {
    using HotKey = DesktopWindowBackends::HotKey;
    using BlockWindow = DesktopWindowBackends::BlockWindow;
    const QStringList overlay = {"wl_compositor", "wl_shm", "wl_seat", "zwlr_layer_shell_v1"};
    const QStringList noOverlay = {"wl_compositor", "wl_shm", "wl_seat", "xdg_wm_base"};
    const struct {
        const char* name;
        DesktopSessionFacts facts;
        DesktopWindowBackends expected;
    } cases[] = {
        {"X11", {Type::x11, "openbox", false, {}}, {HotKey::x11Grab, BlockWindow::x11Level}},
        {"layer shell", {Type::wayland, "sway", true, overlay}, {HotKey::desktopPortal, BlockWindow::waylandOverlay}},
        {"no layer shell", {Type::wayland, "gnome", true, noOverlay}, {HotKey::desktopPortal, BlockWindow::fullScreenWindow}},
        // KWin offers the layer shell; where it does not, its script keeps an ordinary window on top.
        {"KWin with layer shell",
         {Type::wayland, "kde", true, overlay, true},
         {HotKey::desktopPortal, BlockWindow::waylandOverlay}},
        {"KWin without layer shell",
         {Type::wayland, "kde", true, noOverlay, true},
         {HotKey::desktopPortal, BlockWindow::kwinScript}},
        // The key goes through the session bus even when the compositor cannot be reached.
        {"compositor unreachable", {Type::wayland, "sway", false, {}}, {HotKey::desktopPortal, BlockWindow::fullScreenWindow}},
        {"no display", {Type::none, "", false, {}}, {HotKey::none, BlockWindow::x11Level}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseWindowBackends(c.facts), c.expected) << c.name;
    }
}

TEST(DesktopSessionTest, SummarySaysWhatWorksWhatDoesNotAndWhatToDo) {
    const WorkspaceCapabilities all{true, true, true, true, true};
    const WorkspaceCapabilities noMinimise{true, true, true, false, false};
    struct Case {
        const char* name;
        DesktopCapabilities capabilities;
        QString expected;
    };
    const Case cases[] = {
        {"X11",
         {Type::x11, "openbox", all, true, true},
         "On this desktop (openbox, X11) PlumLoft sees the app in front, hides paused apps and notices when you are away."},
        {"sway",
         {Type::wayland, "sway", noMinimise, true, false},
         "On this desktop (sway, Wayland) PlumLoft sees the app in front and notices when you are away. Apps cannot be "
         "minimised here, so the pause window covers a paused app instead. Keyboard and mouse activity is not counted."},
        {"no window list",
         {Type::wayland, "gnome", {}, false, false},
         "On this desktop (GNOME, Wayland) PlumLoft cannot tell which app is in front, so apps are not paused and their "
         "screen time is not recorded; websites still are, through the browser extension. Time away from the computer "
         "is not noticed. Keyboard and mouse activity is not counted. To pause apps, log in with an X11 session or a "
         "desktop that shares its window list, such as sway."},
        {"window script stopped",
         {Type::wayland, "kde", {}, true, false, true, true},
         "On this desktop (KDE Plasma, Wayland) PlumLoft notices when you are away. PlumLoft's window script in Plasma is not "
         "running, so apps are not paused and their screen time is not recorded; websites still are, through the "
         "browser extension. Keyboard and mouse activity is not counted. Quit and reopen PlumLoft to start the script "
         "again."},
        {"window script running",
         {Type::wayland, "kde", all, true, false, true, true},
         "On this desktop (KDE Plasma, Wayland) PlumLoft sees the app in front, hides paused apps and notices when you are "
         "away. Keyboard and mouse activity is not counted."},
        {"no overlay layer",
         {Type::wayland, "gnome", all, true, false, false},
         "On this desktop (GNOME, Wayland) PlumLoft sees the app in front, hides paused apps and notices when you are "
         "away. The pause window is an ordinary window here, so it can be left by switching to another window. Keyboard "
         "and mouse activity is not counted."},
        {"no idle time",
         {Type::wayland, "", all, false, false},
         "On this desktop (Wayland) PlumLoft sees the app in front and hides paused apps. Time away from the computer is "
         "not noticed. Keyboard and mouse activity is not counted. Lock the screen when you step away, so that the time "
         "is not counted."},
    };
    for (const Case& c : cases) {
        const QString summary = thisDesktopSummary(c.capabilities);
        EXPECT_EQ(summary, c.expected) << c.name;
        // Plain words: no protocol or interface names reach the user.
        for (const char* technical : {"zwlr", "ext_", "kwin", "protocol", "toplevel"}) {
            EXPECT_FALSE(summary.contains(QLatin1String(technical), Qt::CaseInsensitive)) << c.name << ": " << technical;
        }
    }
}

}  // namespace
}  // namespace plumloft
