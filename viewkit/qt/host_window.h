#pragma once

// A real window showing a view tree: titled or borderless, of fixed or minimum size, with a transparent
// title bar over full-size content when asked, at a window level (normal, floating, status, highest), with
// key-window callbacks for its delegate and an identifier other code finds it by. Closing hides it and keeps
// it, so it shows again as it was. What its views present becomes windows too: sheets as modal child windows
// centred over their parent (stacked), popovers as popups with an arrow, alerts and confirmation dialogs as
// modal message boxes, menus as QMenu, file importers as QFileDialog, help texts as tooltips.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "viewkit/qt/graph_host.h"

namespace plumloft {
class WindowLevel;
}

namespace plumloft::viewkit::qt {

class GraphSurface;
class HostWindow;
class HostWindowWidget;

enum class HostWindowLevel : uint8_t {
    Normal,
    Floating,  // over ordinary windows, like a utility panel
    Status,    // over floating windows and on every workspace
    Highest,   // over everything, full-screen windows included, on the screen under the pointer
};

struct WindowStyleMask {
    bool titled = true;
    bool closable = true;
    bool miniaturizable = true;
    bool resizable = true;
    // The content runs under the title bar, which draws no background of its own.
    bool fullSizeContentView = false;
};

struct WindowOptions {
    QString identifier;
    QString title;
    WindowStyleMask style;
    bool titleVisible = true;
    bool titlebarAppearsTransparent = false;
    QSizeF contentSize = QSizeF(800, 600);
    std::optional<QSizeF> minSize;
    HostWindowLevel level = HostWindowLevel::Normal;
    Color background = Color::windowBackground();
};

// The buttons of a title bar the host draws itself (a titled window whose content runs under its title bar).
enum class TitleStripButton : uint8_t { Close, Minimize };

// The window-manager flags for a style and level.
Qt::WindowFlags windowFlagsFor(const WindowStyleMask& style, bool transparentTitleBar, HostWindowLevel level,
                               bool highestLevelServiceAvailable);

// Name filters of a file dialog for the allowed types of a file importer: the platform's type names
// ("public.image"), patterns ("*.json") and bare extensions, gathered into one filter; named filters ("Programs
// (*)") each as they are, after it; types that stand for any file add "All files".
QStringList fileDialogFilters(const QStringList& allowedTypes);

class HostWindowDelegate {
public:
    virtual ~HostWindowDelegate() = default;
    virtual void windowDidBecomeKey(HostWindow&) {}
    virtual void windowDidResignKey(HostWindow&) {}
    // Asked when the user closes the window; false keeps it open.
    virtual bool windowShouldClose(HostWindow&) { return true; }
    virtual void windowWillClose(HostWindow&) {}
};

class HostWindow {
public:
    HostWindow(std::function<View()> root, WindowOptions options, EnvironmentValues environment = {});
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    GraphHost& host() { return *host_; }
    ViewGraph& graph() { return host_->graph(); }
    QWidget* widget() const;
    GraphSurface* surface() const { return surface_; }
    const QString& identifier() const { return options_.identifier; }
    const WindowOptions& options() const { return options_; }

    void setDelegate(HostWindowDelegate* delegate) { delegate_ = delegate; }
    void setTitle(const QString& title);
    void setLevel(HostWindowLevel level);
    HostWindowLevel level() const { return options_.level; }
    void setContentSize(QSizeF size);
    // Centres the window on the screen under the pointer (the primary screen when none is under it).
    void center();
    void setTopLeft(QPoint position);

    void makeKeyAndOrderFront();
    // Shows the window without making it key.
    void orderFront();
    void orderOut();
    // Closes as code does: the will-close callback runs, the window hides and is kept.
    void close();
    // Closes as the close button does: the delegate may refuse.
    void performClose();
    bool isVisible() const;
    bool isKeyWindow() const;
    // Runs `painted` once the window has been drawn for the first time, after that picture reached the display;
    // on the next turn of the loop when it already was.
    void whenPainted(std::function<void()> painted);

    // The service that raises windows of the highest level above everything (chosen at start-up); without
    // one, Qt's own stay-on-top flags are all that apply.
    static void setHighestLevelService(WindowLevel* service);
    // Whether the desktop keeps a minimised state (a tiling compositor such as sway has none and ignores the
    // request). Where it does not, windows made afterwards offer no minimise control, drawn or the window
    // manager's. Chosen at start-up; true until then.
    static void setMinimizeHonoured(bool honoured);

    // Where a button of the drawn title bar is, in the window's coordinates; empty when the window draws no title
    // bar or no such button.
    QRect titleBarButtonRect(TitleStripButton button) const;

    // The windows showing what the views present, bottom to top.
    std::vector<QWidget*> presentationWindows() const;
    // Where a rectangle of the window's coordinates is on screen, through the window that shows `inside`
    // (the window itself or one of its sheets and popovers).
    QRect globalRect(const QRectF& windowRect, const Element* inside) const;

private:
    friend class HostWindowWidget;
    struct Presented;

    void applyFlags();
    // The window's background, in its scheme, handed to the surface that paints it.
    void updateBackground();
    void showWithLevel(bool activate);
    // Puts the windows shown over this one (sheets, alerts, dialogs) back over its native window, which showing it
    // may have replaced.
    void keepPresentationsAbove();
    void syncPresentations();
    void syncPresentationsOnce();
    Presented& present(const Layer& layer, QWidget* over);
    void syncTooltip();
    QWidget* topWindow() const;
    GraphSurface* surfaceShowing(const Element* element) const;
    void dismissLayer(uint64_t key);
    void dismissTopAlert();
    // Makes the topmost sheet or alert shown over this window the active window, unless it is `active` already.
    void handFocusToTopModal(QWidget* active);
    void activationChanged(bool active);
    void didPaint();
    bool closeRequested(bool byUser);

    WindowOptions options_;
    std::shared_ptr<GraphHost> host_;
    std::unique_ptr<HostWindowWidget> widget_;
    GraphSurface* surface_ = nullptr;
    QWidget* titleStrip_ = nullptr;
    HostWindowDelegate* delegate_ = nullptr;
    std::vector<std::shared_ptr<Presented>> presented_;
    std::optional<Tooltip> tooltip_;
    Subscription updated_;
    ColorScheme paintedScheme_ = ColorScheme::Light;
    bool wasKey_ = false;
    bool syncing_ = false;
    bool resyncWanted_ = false;
    bool closingInCode_ = false;
    bool painted_ = false;
    std::vector<std::function<void()>> whenPainted_;
};

}  // namespace plumloft::viewkit::qt
