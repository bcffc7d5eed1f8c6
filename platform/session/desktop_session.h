#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/workspace/workspace.h"

namespace plumloft {

class GlobalHotKey;
class GnomeShellBridge;
class InputState;
class KWinScriptBridge;
class WaylandConnection;
class WindowLevel;

// What the process can see of its graphical session, read once at start.
struct DesktopSessionFacts {
    enum class Type { x11, wayland, none };
    Type type = Type::none;
    // The desktop's name as the session tells it ("sway", "KDE", "GNOME"), lower case; empty when unknown.
    QString desktop;
    // In a Wayland session: whether the compositor could be reached, and the interfaces it advertises.
    bool waylandConnected = false;
    QStringList waylandInterfaces;
    // The session is GNOME's (its desktop list names GNOME anywhere, as "ubuntu:GNOME" does).
    bool gnome = false;
    // KWin runs on the session bus: its scripts can report and handle the windows where no protocol does.
    bool kwinOnBus = false;
};

// The backend each service gets. One per service and session; the desktop-specific ones (a GNOME Shell or KWin
// bridge) take their place beside these when the compositor publishes nothing standard.
struct DesktopBackends {
    enum class Workspace { x11, waylandToplevels, gnomeShell, kwinScript, none };
    enum class Idle { x11, waylandIdleNotify, waylandKdeIdle, gnomeIdleMonitor, none };
    // The block window's level: X11 window states, PlumLoft's GNOME Shell extension, or only what Qt's own
    // window flags give.
    enum class WindowLevel { x11, gnomeShell, qtFlags };
    Workspace workspace = Workspace::none;
    Idle idle = Idle::none;
    // The compositor keeps no minimised state (sway): a hidden application stays in sight.
    bool minimizeIgnored = false;
    WindowLevel windowLevel = WindowLevel::qtFlags;

    bool operator==(const DesktopBackends&) const = default;
};

// The backends of what PlumLoft itself puts on the screen and binds: the show-window key and the pause window.
struct DesktopWindowBackends {
    // A key grab (X11); the desktop's global shortcuts portal, which binds the key itself or says the user must
    // bind `plumloft --show-window` (Wayland); none without a display.
    enum class HotKey { x11Grab, desktopPortal, none };
    // The pause window: X11's window states; the compositor's overlay layer; an ordinary full-screen window where
    // the compositor has no overlay layer (the user can switch away from it); on KWin without an overlay layer, a
    // full-screen window that PlumLoft's KWin script keeps on top.
    enum class BlockWindow { x11Level, waylandOverlay, fullScreenWindow, kwinScript };
    HotKey hotKey = HotKey::none;
    BlockWindow blockWindow = BlockWindow::x11Level;

    bool operator==(const DesktopWindowBackends&) const = default;
};
DesktopWindowBackends chooseWindowBackends(const DesktopSessionFacts& facts);

// Picks the backends from the facts. Under Wayland the X11 display is Xwayland's, whose active window and input
// cover X clients only: X11 backends are never chosen there, whatever $DISPLAY says.
DesktopBackends chooseDesktopBackends(const DesktopSessionFacts& facts);

// What works on this desktop, for the user: the "This desktop" line of the settings.
struct DesktopCapabilities {
    DesktopSessionFacts::Type type = DesktopSessionFacts::Type::none;
    QString desktop;
    WorkspaceCapabilities workspace;
    bool idleTime = false;
    bool inputCounts = false;
    // Under GNOME Shell: how PlumLoft's Shell extension stands, which the workspace and the pause window need.
    // olderVersion: it answers in the same interface but is not the version of this PlumLoft.
    enum class ShellExtension { notNeeded, connected, olderVersion, notAnswering, versionMismatch, refused };
    ShellExtension shellExtension = ShellExtension::notNeeded;
    // The extension's version when it answered with another one.
    QString shellExtensionVersion;
    // The pause window stays over the app until the pause ends; false where it is an ordinary window.
    bool pauseWindowHoldsFocus = true;
    // The front application comes from PlumLoft's script in the desktop's window manager (which may stop it).
    bool workspaceThroughWindowScript = false;
    // Names of the apps PlumLoft hid for a pause that it cannot show again until its window reports return.
    QStringList appsLeftHidden = {};
};

// A short plain text: what works here, what does not and what that means, and the one thing the user can do.
QString thisDesktopSummary(const DesktopCapabilities& capabilities);

// The session the application runs in and the backends it hands out: made once at start, before the services.
// In a Wayland session it holds the one compositor connection every Wayland backend shares, so it outlives them.
class DesktopSession {
public:
    // Reads the environment and, in a Wayland session, the compositor's registry.
    static std::unique_ptr<DesktopSession> detect();
    // Before the Qt application exists: in a Wayland session PlumLoft's own windows are native Wayland windows,
    // falling back to Xwayland where Qt's Wayland platform is missing, unless the user chose a platform.
    static void choosePlatformPluginBeforeQt();

    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    const DesktopSessionFacts& facts() const { return facts_; }
    const DesktopBackends& backends() const { return backends_; }
    // The shared compositor connection; null outside a Wayland session or when the compositor was not reached.
    WaylandConnection* wayland() const { return wayland_.get(); }

    // `ownApplication` and `ownAppId` say which windows are PlumLoft's own.
    std::unique_ptr<Workspace> makeWorkspace(const RunningApplication& ownApplication, const QString& ownAppId);
    std::unique_ptr<InputState> makeInputState();
    std::unique_ptr<GlobalHotKey> makeGlobalHotKey();
    const DesktopWindowBackends& windowBackends() const { return windowBackends_; }
    std::unique_ptr<WindowLevel> makeWindowLevel();
    // The bridge to PlumLoft's GNOME Shell extension; null unless the workspace or the window level use it.
    GnomeShellBridge* gnomeShell() const { return gnomeShell_.get(); }
    // Turns PlumLoft's GNOME Shell extension on when the user asks; it loads at the next log-in.
    void enableShellExtension(std::function<void(bool enabled)> done);
    // PlumLoft's script in KWin, once `makeWorkspace` loaded it; null elsewhere.
    KWinScriptBridge* kwin() const { return kwin_.get(); }
    // The capabilities now (they change when the compositor turns out not to honour a request).
    DesktopCapabilities capabilities(const Workspace& workspace, InputState& inputState) const;

private:
    GnomeShellBridge& gnomeShellBridge();
    DesktopSession(DesktopSessionFacts facts, std::unique_ptr<WaylandConnection> wayland);

    DesktopSessionFacts facts_;
    DesktopBackends backends_;
    DesktopWindowBackends windowBackends_;
    std::unique_ptr<WaylandConnection> wayland_;
    std::unique_ptr<GnomeShellBridge> gnomeShell_;
    // PlumLoft's script in KWin, where the workspace is seen through it; outlives the workspace made from it.
    std::unique_ptr<KWinScriptBridge> kwin_;
};

}  // namespace plumloft
