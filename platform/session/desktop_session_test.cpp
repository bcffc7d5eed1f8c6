#include "platform/session/desktop_session.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

using Type = DesktopSessionFacts::Type;
using WorkspaceBackend = DesktopBackends::Workspace;
using IdleBackend = DesktopBackends::Idle;
using LevelBackend = DesktopBackends::WindowLevel;
using ShellExtension = DesktopCapabilities::ShellExtension;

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
        {"X11", {Type::x11, "openbox", false, {}}, {WorkspaceBackend::x11, IdleBackend::x11, false, LevelBackend::x11}},
        {"sway", {Type::wayland, "sway", true, sway}, {WorkspaceBackend::waylandToplevels, IdleBackend::waylandKdeIdle, true}},
        // The standard idle protocol wins over the older one; the list alone still lists the applications.
        {"newer compositor",
         {Type::wayland, "", true, newer},
         {WorkspaceBackend::waylandToplevels, IdleBackend::waylandIdleNotify, false}},
        // Xwayland's $DISPLAY does not make an X11 session: its windows are only the X clients'.
        {"Wayland without window list", {Type::wayland, "gnome", true, bare}, {WorkspaceBackend::none, IdleBackend::none, false}},
        // KWin lists its windows to its own scripts only; layer shell and idle are the shared protocols.
        {"KWin",
         {Type::wayland, "kde", true, plasma, false, true},
         {WorkspaceBackend::kwinScript, IdleBackend::waylandIdleNotify, false}},
        {"KWin sharing its window list",
         {Type::wayland, "kde", true, newer, false, true},
         {WorkspaceBackend::waylandToplevels, IdleBackend::waylandIdleNotify, false}},
        {"KDE without KWin on the bus",
         {Type::wayland, "kde", true, plasma, false, false},
         {WorkspaceBackend::none, IdleBackend::waylandIdleNotify, false}},
        {"KWin on an X11 session",
         {Type::x11, "kde", false, {}, false, true},
         {WorkspaceBackend::x11, IdleBackend::x11, false, LevelBackend::x11}},
        {"compositor unreachable", {Type::wayland, "sway", false, {}}, {WorkspaceBackend::none, IdleBackend::none, false}},
        {"idle protocol without a seat",
         {Type::wayland, "", true, {"ext_idle_notifier_v1"}},
         {WorkspaceBackend::none, IdleBackend::none, false}},
        {"no display", {Type::none, "", false, {}}, {WorkspaceBackend::none, IdleBackend::none, false}},
        // GNOME Shell publishes none of the standard pieces: the Shell extension and Mutter's idle monitor stand in.
        {"GNOME Shell",
         {Type::wayland, "gnome", true, bare, true},
         {WorkspaceBackend::gnomeShell, IdleBackend::gnomeIdleMonitor, false, LevelBackend::gnomeShell}},
        {"GNOME under another name",
         {Type::wayland, "ubuntu", true, bare, true},
         {WorkspaceBackend::gnomeShell, IdleBackend::gnomeIdleMonitor, false, LevelBackend::gnomeShell}},
        // Where the compositor offers a standard piece, it is used instead of the extension, piece by piece.
        {"GNOME session on a compositor with the standard pieces",
         {Type::wayland, "gnome", true, newer + QStringList{"zwlr_layer_shell_v1"}, true},
         {WorkspaceBackend::waylandToplevels, IdleBackend::waylandIdleNotify, false, LevelBackend::qtFlags}},
        // Without a compositor there is nothing for the extension to stand beside.
        {"GNOME unreachable",
         {Type::wayland, "gnome", false, {}, true},
         {WorkspaceBackend::none, IdleBackend::none, false, LevelBackend::qtFlags}},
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
         {Type::wayland, "kde", true, overlay, false, true},
         {HotKey::desktopPortal, BlockWindow::waylandOverlay}},
        {"KWin without layer shell",
         {Type::wayland, "kde", true, noOverlay, false, true},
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
         {Type::x11, "openbox", all, true, true, ShellExtension::notNeeded, ""},
         "On this desktop (openbox, X11) PlumLoft sees the app in front, hides paused apps and notices when you are away."},
        {"sway",
         {Type::wayland, "sway", noMinimise, true, false, ShellExtension::notNeeded, ""},
         "On this desktop (sway, Wayland) PlumLoft sees the app in front and notices when you are away. Apps cannot be "
         "minimised here, so the pause window covers a paused app instead. Keyboard and mouse activity is not counted."},
        {"no window list",
         {Type::wayland, "gnome", {}, false, false, ShellExtension::notNeeded, ""},
         "On this desktop (GNOME, Wayland) PlumLoft cannot tell which app is in front, so apps are not paused and their "
         "screen time is not recorded; websites still are, through the browser extension. Time away from the computer "
         "is not noticed. Keyboard and mouse activity is not counted. To pause apps, log in with an X11 session or a "
         "desktop that shares its window list, such as sway."},
        {"window script stopped",
         {Type::wayland, "kde", {}, true, false, ShellExtension::notNeeded, "", true, true},
         "On this desktop (KDE Plasma, Wayland) PlumLoft notices when you are away. PlumLoft's window script in Plasma is not "
         "running, so apps are not paused and their screen time is not recorded; websites still are, through the "
         "browser extension. Keyboard and mouse activity is not counted. Quit and reopen PlumLoft to start the script "
         "again."},
        {"window script running",
         {Type::wayland, "kde", all, true, false, ShellExtension::notNeeded, "", true, true},
         "On this desktop (KDE Plasma, Wayland) PlumLoft sees the app in front, hides paused apps and notices when you are "
         "away. Keyboard and mouse activity is not counted."},
        {"no overlay layer",
         {Type::wayland, "gnome", all, true, false, ShellExtension::notNeeded, "", false},
         "On this desktop (GNOME, Wayland) PlumLoft sees the app in front, hides paused apps and notices when you are "
         "away. The pause window is an ordinary window here, so it can be left by switching to another window. Keyboard "
         "and mouse activity is not counted."},
        {"no idle time",
         {Type::wayland, "", all, false, false, ShellExtension::notNeeded, ""},
         "On this desktop (Wayland) PlumLoft sees the app in front and hides paused apps. Time away from the computer is "
         "not noticed. Keyboard and mouse activity is not counted. Lock the screen when you step away, so that the time "
         "is not counted."},
    };
    DesktopCapabilities gnome{Type::wayland, "gnome", {}, true, false, ShellExtension::notAnswering, ""};
    DesktopCapabilities gnomeOld = gnome;
    gnomeOld.shellExtension = ShellExtension::versionMismatch;
    gnomeOld.shellExtensionVersion = "0.9.0";
    DesktopCapabilities gnomeRefused = gnome;
    gnomeRefused.shellExtension = ShellExtension::refused;
    DesktopCapabilities gnomeConnected{Type::wayland, "gnome", all, true, false, ShellExtension::connected, ""};
    const QString gnomeStart =
        "On this desktop (GNOME, Wayland) PlumLoft notices when you are away. PlumLoft cannot tell which app is in "
        "front until its GNOME Shell extension answers, so apps are not paused and their screen time is not "
        "recorded; websites still are, through the browser extension. Keyboard and mouse activity is not counted. ";
    const Case gnomeCases[] = {
        {"GNOME, extension not answering", gnome,
         gnomeStart + "Turn on the PlumLoft extension (PlumLoft offers to do it for you), then log out and back in: "
                      "GNOME loads extensions only when you log in."},
        {"GNOME, older extension", gnomeOld,
         gnomeStart + "The PlumLoft extension that GNOME Shell runs is version 0.9.0, not this PlumLoft's: log out and "
                      "back in to load the new one."},
        {"GNOME, extension refused", gnomeRefused,
         gnomeStart + "GNOME Shell's PlumLoft extension does not accept this PlumLoft. Quit every other copy of "
                      "PlumLoft, then log out and back in."},
        {"GNOME, extension of an older PlumLoft",
         {Type::wayland, "gnome", all, true, false, ShellExtension::olderVersion, "0.9.0"},
         "On this desktop (GNOME, Wayland) PlumLoft sees the app in front, hides paused apps and notices when you are "
         "away. Keyboard and mouse activity is not counted. GNOME Shell still runs version 0.9.0 of the PlumLoft "
         "extension: log out and back in to load this PlumLoft's."},
        {"GNOME, extension connected", gnomeConnected,
         "On this desktop (GNOME, Wayland) PlumLoft sees the app in front, hides paused apps and notices when you are "
         "away. Keyboard and mouse activity is not counted."},
    };
    // The extension or the window script went away while a pause had apps minimised.
    DesktopCapabilities gnomeLeftHidden = gnome;
    gnomeLeftHidden.appsLeftHidden = QStringList{"Editor"};
    DesktopCapabilities kdeLeftHidden{Type::wayland, "kde", {}, true, true, ShellExtension::notNeeded, "", true, true};
    kdeLeftHidden.appsLeftHidden = QStringList{"Editor", "Files"};
    const Case leftHiddenCases[] = {
        {"GNOME, an app left minimised", gnomeLeftHidden,
         "On this desktop (GNOME, Wayland) PlumLoft notices when you are away. PlumLoft cannot tell which app is in "
         "front until its GNOME Shell extension answers, so apps are not paused and their screen time is not "
         "recorded; websites still are, through the browser extension. Editor stays minimised: PlumLoft hid it for a "
         "pause and shows it again once its GNOME Shell extension is back. Until then, open it from the Activities "
         "overview. Keyboard and mouse activity is not counted. Turn on the PlumLoft extension (PlumLoft offers to do "
         "it for you), then log out and back in: GNOME loads extensions only when you log in."},
        {"Plasma, two apps left minimised", kdeLeftHidden,
         "On this desktop (KDE Plasma, Wayland) PlumLoft notices when you are away. PlumLoft's window script in Plasma is "
         "not running, so apps are not paused and their screen time is not recorded; websites still are, through the "
         "browser extension. Editor and Files stay minimised: PlumLoft hid them for a pause and shows them again once "
         "its window script in Plasma runs again. Until then, open them from the panel. Quit and reopen PlumLoft to "
         "start the script again."},
    };
    std::vector<Case> all_cases(std::begin(cases), std::end(cases));
    all_cases.insert(all_cases.end(), std::begin(leftHiddenCases), std::end(leftHiddenCases));
    all_cases.insert(all_cases.end(), std::begin(gnomeCases), std::end(gnomeCases));
    for (const Case& c : all_cases) {
        const QString summary = thisDesktopSummary(c.capabilities);
        EXPECT_EQ(summary.toStdString(), c.expected.toStdString()) << c.name;
        // Plain words: no protocol or interface names reach the user.
        for (const char* technical : {"zwlr", "ext_", "kwin", "protocol", "toplevel"}) {
            EXPECT_FALSE(summary.contains(QLatin1String(technical), Qt::CaseInsensitive)) << c.name << ": " << technical;
        }
    }
}

}  // namespace
}  // namespace plumloft
