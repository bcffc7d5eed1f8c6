#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;

namespace plumloft {
class X11Connection;
}

namespace plumloft::testing {

// A private X11 desktop for one test: Xvfb on a display number it picks itself, Openbox as the window
// manager, and helpers to start real X clients, look at the display from outside and act on it as a user
// would. Everything it started ends with it.
//
// Every wait here polls with a deadline and none sleeps a fixed time: the window manager and the clients lag
// by seconds on a loaded machine, and a deadline only matters when the test fails.
class XvfbSession {
public:
    // How long a wait on the desktop may take: long enough for a client beside a full build on two cores.
    static constexpr int kDeadlineMs = 30000;

    // A top-level window of a client as the screen shows it.
    struct Window {
        uint32_t id = 0;
        QString name;
        QRect frame;         // the client's area on the screen, without the window manager's decoration
        bool popup = false;  // placed by the client itself, unmanaged: a menu, a popover
    };

    XvfbSession();
    ~XvfbSession();
    XvfbSession(const XvfbSession&) = delete;
    XvfbSession& operator=(const XvfbSession&) = delete;

    // The reason to skip when one of `programs` is not installed; absent when all are.
    static std::optional<QString> missingPrograms(const QStringList& programs);

    // Starts the display and the window manager; false with `error` set when either did not come up.
    bool start(QString* error);
    // Whether the display is up and can be looked at.
    bool isStarted() const { return inspector_ != nullptr; }
    QByteArray displayName() const { return displayName_; }
    QProcessEnvironment environment() const;

    // Starts a system tray (trayer) at `edge` ("top", "bottom") and `align` ("left", "right") of the screen, where the
    // status items of clients dock; whether it came up.
    bool startTray(const QString& edge, const QString& align);
    // Starts an X client on the display; the session ends it at the latest.
    QProcess* startClient(const QString& program, const QStringList& arguments = {});
    // Runs a tool (xdotool) on the display to its end; its standard output, or absent when it failed.
    std::optional<QByteArray> run(const QString& program, const QStringList& arguments, int timeoutMs = kDeadlineMs);

    // A connection of its own for looking at windows, as another client would.
    X11Connection& inspector();
    // The first managed client window whose WM_CLASS instance or class is `name` ("xeyes", "Chromium"); 0 when none.
    uint32_t clientWindow(const QString& name);
    std::vector<uint32_t> stackingOrder();
    uint32_t activeWindow();
    // The ICCCM WM_STATE of a client (1 normal, 3 iconic); 0 when it has none.
    uint32_t wmState(uint32_t window);
    // The viewable top-level windows of process `pid` (its _NET_WM_PID): the managed ones bottom to top, then the
    // popups (menus, popovers) it placed itself. A managed window shows here only once the window manager has
    // framed it, so that it can be given the focus.
    std::vector<Window> windowsOf(qint64 pid);
    // `window` as the screen shows it now; absent while it is not viewable.
    std::optional<Window> viewable(uint32_t window);

    // Asks the window manager once to make `window` the active one, as a pager does, and gives it the input
    // focus, which clients that take no keyboard input (xeyes) only get that way.
    void requestActivation(uint32_t window);
    // Makes `window` the active window (_NET_ACTIVE_WINDOW): waits until it is viewable, asks, and asks again
    // while the window manager has not answered; whether it became active within `milliseconds`.
    bool activate(uint32_t window, int milliseconds = kDeadlineMs);
    // Moves the pointer to `at` and clicks `button` there (1 left, 3 right, 4 and 5 the wheel).
    bool click(QPoint at, int button = 1);

    // The whole screen as it is shown now, read from the server's framebuffer; a null image when it cannot
    // be read. A capture of the root window would not do: the server leaves the pixels of a window of
    // another depth than the root's (Qt's translucent windows) undefined there, and often black.
    QImage screenshot();

private:
    QTemporaryDir framebuffer_;
    // The framebuffer file stays mapped while the session lives: mapping it anew for every screenshot faults in
    // every page of the screen again, and waits take screenshots many times a second. Set in start() only, so that
    // any thread may read the screen.
    QFile framebufferFile_;
    const uchar* framebufferPixels_ = nullptr;
    qint64 framebufferSize_ = 0;
    QProcess server_;
    QProcess windowManager_;
    std::vector<std::unique_ptr<QProcess>> clients_;
    QByteArray displayName_;
    std::unique_ptr<X11Connection> inspector_;
};

// Waits on a condition of the desktop, looking every 20 ms (a look may read the screen or run xdotool); whether it
// held within `milliseconds`.
bool eventually(const std::function<bool()>& condition, int milliseconds = XvfbSession::kDeadlineMs);

// The image in an XWD file (the format of `Xvfb -fbdir` and `xwd`) laid out as Xvfb lays out its 24-bit screen on
// this machine; a null image for any other layout.
QImage imageFromXwd(QByteArrayView file);

}  // namespace plumloft::testing
