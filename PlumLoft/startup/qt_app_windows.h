#pragma once

#include <QRect>
#include <functional>
#include <memory>

#include "PlumLoft/startup/app_window.h"
#include "viewkit/qt/host_window.h"

namespace plumloft {

class WaylandConnection;

class NotificationCenter;
class PauseSession;
class RizovOdurivState;
class Workspace;
struct PauseConfig;

// A viewkit host window as one of the application's windows.
class HostAppWindow final : public AppWindow, private viewkit::qt::HostWindowDelegate {
public:
    // What the window's owner hears of it: it became key, the application resigned active while it is the main
    // window, it closed.
    struct Events {
        std::function<void()> becameKey;
        std::function<void()> applicationResignedActive;
        std::function<void()> closed;
    };

    // `closableByUser` false: the window closes only through code (the block window); the window manager's
    // close is refused. `onClose` runs whenever the window closes, before the observer.
    HostAppWindow(std::function<viewkit::View()> root, viewkit::qt::WindowOptions options, bool closableByUser,
                  std::function<void()> onClose = {}, viewkit::EnvironmentValues environment = {});
    ~HostAppWindow() override;

    viewkit::qt::HostWindow& host() { return host_; }

    QString identifier() const override;
    QString description() const override;
    void close() override;
    bool isVisible() const override;
    bool isKeyWindow() const override;
    bool hasAttachedSheet() const override;
    bool holdsKeyWindow() const override;
    bool isFrontSheetKey() const override;
    void setLevel(AppWindowLevel level) override;
    void makeKeyAndOrderFront() override;
    void whenShown(std::function<void()> shown) override { host_.whenPainted(std::move(shown)); }
    std::optional<double> contentHeight() const override;
    void setCloseObserver(std::function<void()> observer) override { observer_ = std::move(observer); }
    void handleResignKey() override;
    void setEvents(Events events) { events_ = std::move(events); }

private:
    void windowDidBecomeKey(viewkit::qt::HostWindow&) override;
    bool windowShouldClose(viewkit::qt::HostWindow&) override { return closableByUser_; }
    void windowWillClose(viewkit::qt::HostWindow&) override;
    // Announced as kWindowDidResignKey, which ends a shortcut recording.
    void windowDidResignKey(viewkit::qt::HostWindow&) override;

    viewkit::qt::HostWindow host_;
    bool closableByUser_;
    std::function<void()> onClose_;
    std::function<void()> observer_;
    Events events_;
};

// Makes the application's Qt windows: block windows around a pause screen, and the main window around the
// root view the main window's screens provide.
class QtAppWindows {
public:
    // What the block window shows for a session; set once at start-up (until then the window is empty).
    using PauseContent = std::function<viewkit::View(const std::shared_ptr<PauseSession>& session)>;

    QtAppWindows(RizovOdurivState& engine, Workspace& workspace, NotificationCenter& center);

    // Borderless, over the whole screen under the pointer, above every other window and on every workspace,
    // closable only through code.
    std::shared_ptr<AppWindow> makeBlockWindow(const PauseConfig& config);
    // On a Wayland compositor with an overlay layer, block windows are put there (see OverlayAppWindow) rather
    // than in an ordinary window the compositor would tile and let the user switch away from.
    void setOverlayConnection(WaylandConnection* connection) { overlayConnection_ = connection; }
    // `background` fills the window before its first picture.
    void setPauseContent(PauseContent content, viewkit::Color background) {
        pauseContent_ = std::move(content);
        pauseBackground_ = background;
    }

    // The main window's content and its environment; until it is set there is no main window.
    void setMainWindowRoot(std::function<viewkit::View()> root, viewkit::EnvironmentValues environment = {},
                           HostAppWindow::Events events = {});
    std::shared_ptr<AppWindow> makeMainWindow(bool redesign);

    // The screen a block window covers: under the pointer, else the primary one; empty without a screen.
    static QRect screenUnderPointer();

private:
    RizovOdurivState& engine_;
    Workspace& workspace_;
    NotificationCenter& center_;
    PauseContent pauseContent_;
    WaylandConnection* overlayConnection_ = nullptr;
    viewkit::Color pauseBackground_ = viewkit::Color::black();
    std::function<viewkit::View()> mainRoot_;
    viewkit::EnvironmentValues mainEnvironment_;
    HostAppWindow::Events mainEvents_;
};

}  // namespace plumloft
