#pragma once

// Wayland desktop tests drive the real `plumloft` on a private headless sway (wlroots' headless backend, pixman
// rendering, no input devices) with Xwayland, as a native Wayland client:
//
//   WaylandDesktop desktop;
//   ASSERT_TRUE(desktop.start(&error)) << error;                 // sway, its IPC socket and Xwayland are up
//   ASSERT_TRUE(desktop.startApplication());                     // `plumloft` with QT_QPA_PLATFORM=wayland
//   auto notes = desktop.startClient(WaylandDesktop::testClient(), {"--app-id", "org.example.Notes"});
//   ASSERT_TRUE(desktop.waitForFocused("org.example.Notes"));    // sway's own view of the focused window
//
// - sway refuses to run as root. Run as root (CI does), the compositor and the clients run as a dedicated
//   unprivileged user, created on first use and reused, and so does `plumloft` (its profile is handed to that user;
//   the test, as root, still reads it). The session's runtime directory is private (0700) to that user; the
//   application reaches the compositor by the socket's path and has a runtime directory of its own.
// - This process becomes a subreaper: whatever the compositor or a client started and left behind comes back to it,
//   and ending the desktop ends every process it started, with their descendants.
// - Waits poll with deadlines meant for a loaded machine; nothing sleeps a fixed time. A desktop that cannot start
//   is an error the caller turns into a failure, never a skip.
// - keep() saves a screenshot (grim) in <build>/tests/<test program>.shots/.

#include <sys/types.h>

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/testing/temporary_home.h"
#include "tools/compositor_rig.h"

namespace plumloft::testing {

// One stretch of today's stored screen time: its key ("app:<id>", "site:<host>") and its seconds since midnight.
struct BookedRun {
    QString key;
    qint64 start = 0;
    qint64 end = 0;
};
// Today's stored screen time as it was written, run by run.
std::vector<BookedRun> bookedScreenTimeRuns();
// The seconds today's stored screen time credits to each key.
std::map<QString, qint64> bookedScreenTimeSeconds();

// How much of `image` is `colour`, from a sample of its pixels (every 16th of each row and column); 0 for none.
double sampledShareOf(const QImage& image, QRgb colour);

class WaylandDesktop {
public:
    static constexpr int kDeadlineMs = CompositorRig::kDeadlineMs;

    WaylandDesktop();
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    // The programs the desktop needs that are not installed; absent when all are.
    static std::optional<QString> missingPrograms();
    // The build's native test client (wayland_test_client).
    static QString testClient();

    // Before start: sway's outputs are windows of a parent headless sway, so that a test can unplug one. sway 1.7's
    // own headless outputs can be neither unplugged nor disabled; the outputs are then named WL-1, WL-2, ...
    void setUnpluggableOutputs() { unpluggable_ = true; }
    // Unplugs an output of an unpluggable desktop, as pulling its cable does: its wl_output goes away.
    bool unplug(const QString& output);

    // Starts sway and Xwayland; false with `error` set when they did not come up.
    bool start(QString* error);
    // Ends the application, every client and the compositor, and whatever they left running.
    void stop();

    // The compositor's socket, by its full path, and Xwayland's display (":3").
    QString socketPath() const { return rig_.runtimeFile(socketName_); }
    QByteArray xDisplay() const { return xDisplay_; }

    // The application's profile; also this process's HOME and XDG dirs while the desktop lives.
    const TemporaryHome& home() const { return home_; }
    // The Qt platform the application's windows use: its own Wayland windows, or X11 windows through Xwayland.
    void setQtPlatform(const QString& platform) { qtPlatform_ = platform; }
    // Starts `plumloft` (a native Wayland client unless told otherwise) and waits until its log says `readyLine`.
    bool startApplication(const QStringList& arguments = {},
                          const QByteArray& readyLine = QByteArrayLiteral("Status item uses popover"));
    QProcess& application() { return app_.process(); }
    // The application's log file and output.
    QByteArray log() const;
    bool waitForLog(const QByteArray& text, int milliseconds = kDeadlineMs);
    // Ends the application as a session does (SIGTERM, SIGKILL when it hangs); whether it ended with status 0.
    bool endApplication();

    // Starts a client of the session as the compositor's user (an X client through Xwayland when `x11`); the
    // process, owned by the desktop.
    QProcess* startClient(const QString& program, const QStringList& arguments = {}, bool x11 = false);

    // sway's IPC: runs swaymsg with `arguments`; its output, absent when it failed.
    std::optional<QByteArray> swaymsg(const QStringList& arguments);
    // The focused window as sway sees it: its app_id, or an Xwayland window's class; absent when none is focused.
    std::optional<QString> focusedApplication();
    bool waitForFocused(const QString& application, int milliseconds = kDeadlineMs);
    // Whether a window of that app_id or class is shown now (on a visible workspace).
    bool isShown(const QString& application);
    // Gives a window of that app_id (or class) the focus, as a user clicking it would.
    bool focus(const QString& application);

    // The whole screen as grim reads it, saved as <name>.png with the test program's other screenshots.
    bool keep(const QString& name);
    // As keep(), and the screenshot read back; a null image when grim failed.
    QImage keptScreen(const QString& name);
    // The test client's desktop entry under `appId`, as an installed application's.
    bool installTestClientEntry(const QString& appId);
    // After a failed test: the screen, kept under the test's name, and the end of the application's log.
    void reportFailure();

private:
    QProcessEnvironment sessionEnvironment(bool x11) const;
    QStringList asCompositorUser(const QString& program, const QStringList& arguments) const;
    // The headless sway whose windows are this desktop's outputs; its socket's path.
    std::optional<QString> startParent(QString* error);

    TemporaryHome home_;
    CompositorRig rig_;
    QString socketName_;
    QString swaySocket_;
    QByteArray xDisplay_;
    QString qtPlatform_ = QStringLiteral("wayland");
    QProcess sway_;
    bool unpluggable_ = false;
    QTemporaryDir parentRuntime_;
    QString parentSwaySocket_;
    QProcess parentSway_;
    RigApplication app_;
};

// The tests' own virtual pointer (wayland_test_pointer) on a compositor with no input devices, as big as its
// output; every command is waited for until the compositor has handled it.
class TestPointer {
public:
    // Starts it as a client of `desktop`; whether it said it is ready.
    bool start(WaylandDesktop& desktop, int width, int height);
    bool moveTo(QPoint spot);
    bool click();
    bool clickAt(QPoint spot) { return moveTo(spot) && click(); }
    // What it said that no command took, for a failure's message.
    QByteArray said() const { return said_; }

private:
    bool command(const QByteArray& line);
    bool says(const QByteArray& line);

    QProcess* process_ = nullptr;
    QByteArray said_;
};

// The status item where no tray holds it, on the rigs' 1280x720 output: as on X11, against the top right corner,
// with its popover 300 points wide below it.
namespace no_tray_item {

constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 720;
constexpr int kRightMargin = 8;
constexpr int kPopoverWidth = 300;
// The popover's background, and the item's.
constexpr QRgb kPopoverBackground = 0xff0f0f11;
// A spot on the item.
constexpr QPoint kItemSpot{kOutputWidth - kRightMargin - 6, 4 + 13};
// The popover's spot, below the item.
constexpr QRect kPopoverArea{kOutputWidth - kRightMargin - kPopoverWidth, 34, kPopoverWidth, 60};
// The popover's first row, "Open PlumLoft" when no group or goal leads it.
constexpr QPoint kOpenRow{kOutputWidth - kRightMargin - kPopoverWidth + 60, 63};

// Comes to the item from the middle of the output, as a hand on the mouse does, and clicks it; again while the
// click comes too soon after a close (which the item takes for the click that closed the popover). Whether the
// application's `log` says the popover was shown once more than before.
bool openPopover(TestPointer& pointer, const std::function<QByteArray()>& log);

}  // namespace no_tray_item

}  // namespace plumloft::testing
