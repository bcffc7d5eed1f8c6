#pragma once

// KWin desktop tests run a private headless KWin (its virtual backend, software compositing) with Xwayland and a
// session bus of its own:
//
//   KWinDesktop desktop;
//   ASSERT_TRUE(desktop.start(&error)) << error;                     // KWin, Xwayland and the bus are up
//   desktop.startClient(WaylandDesktop::testClient(), {"--app-id", "org.example.Notes"});
//   ASSERT_TRUE(desktop.activate("org.example.Notes"));              // a one-shot KWin script, as a click would
//
// Nested in a headless sway (`startIn`), sway's screenshots show KWin's screen.
//
// - KWin refuses root and carries a file capability that containers refuse; the tests run as the unprivileged
//   desktop user (`runAsDesktopUser` re-executes the test program as that user before anything starts), and the
//   compositor is a plain copy of kwin_wayland (the copy drops the capability; its name must stay kwin_wayland, or
//   KWin's own Qt platform plugin refuses to load).
// - KWin starts the program given last once Wayland and Xwayland are up: that is the readiness signal, and it hands
//   over Xwayland's display and authority file.
// - Ending the desktop ends every process it started, with their descendants. A desktop that cannot start is an
//   error the caller turns into a failure, never a skip.

#include <QByteArray>
#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

#include "tools/compositor_rig.h"
#include "tools/wayland_test_support.h"

namespace plumloft::testing {

class KWinDesktop {
public:
    static constexpr int kDeadlineMs = CompositorRig::kDeadlineMs;

    KWinDesktop();
    ~KWinDesktop();
    KWinDesktop(const KWinDesktop&) = delete;
    KWinDesktop& operator=(const KWinDesktop&) = delete;

    // Run as root: makes the desktop user, lets it read the build, and replaces this process by the same test run as
    // that user. Returns only when already unprivileged (or when the switch failed, with `error` set).
    static bool runAsDesktopUser(int argc, char** argv, QString* error);
    // A KWin test program's main: offscreen Qt for the test's own side, the switch to the desktop user, then every
    // test; the exit status.
    static int runTests(int argc, char** argv);

    static std::optional<QString> missingPrograms();

    // KWin as a window of another compositor (by its socket's path) instead of on a virtual output: the parent's
    // screenshots then show what KWin draws, which its virtual output cannot.
    void setParentDisplay(const QString& socketPath) { parentDisplay_ = socketPath; }
    // Starts KWin as a window of `parent` (started already), which is given a keyboard for the whole test first:
    // nested KWin 5.27 ends when its parent's seat loses its last keyboard (it releases a keyboard of a version
    // without release), as it does after each typist's keyboard goes.
    bool startIn(WaylandDesktop& parent, QString* error);
    // After a failed test of KWin in `parent`: the screen, kept as "failure", and the ends of the application's log
    // and of KWin's.
    void reportFailure(WaylandDesktop& parent, const QByteArray& applicationLog);
    // KWin with its global shortcuts (kglobalaccel in KWin's process, which the desktop portal binds keys with);
    // off unless asked, before `start`.
    void setGlobalShortcuts(bool on) { globalShortcuts_ = on; }
    bool start(QString* error);
    void stop();
    // Whether KWin still runs (a nested KWin ends when it loses its parent's seat or output).
    bool isRunning() const { return kwin_.state() == QProcess::Running; }

    QString runtimeDirectory() const { return rig_.runtimePath(); }
    QString socketName() const { return QStringLiteral("wayland-kwin"); }
    QString busAddress() const { return QStringLiteral("unix:path=") + rig_.runtimeFile(QStringLiteral("bus")); }
    // A connection of this test to the desktop's bus, under `name`.
    QDBusConnection connect(const QString& name) const;
    QByteArray xDisplay() const { return xDisplay_; }

    // The environment of a client of this session: a native Wayland one, or an X client through Xwayland.
    QProcessEnvironment clientEnvironment(bool x11) const;
    QProcess* startClient(const QString& program, const QStringList& arguments = {}, bool x11 = false);
    // The environment the application gets from a Plasma session on this desktop: KWin's Wayland socket, Xwayland
    // and the bus, a runtime directory of its own under `profile`, and no user service manager.
    QProcessEnvironment applicationEnvironment(const QString& profile) const;

    // The desktop portal with KDE's backend on this session's bus (xdg-desktop-portal, its permission store and
    // xdg-desktop-portal-kde on KWin's Wayland socket), as a Plasma session runs them; after `start`. False with
    // `error` set when one of them did not come up.
    bool startPortal(QString* error);
    // Runs a one-shot KWin script; whether KWin loaded and ran it.
    bool runScript(const QByteArray& source);
    // Makes the first window whose class (a native window's app_id) is `resourceClass` the active one.
    bool activate(const QString& resourceClass);
    // KWin's log so far, and what the portal's programs wrote.
    QByteArray log();
    QByteArray portalLog() const;

private:
    CompositorRig rig_;
    QProcess bus_;
    QProcess kwin_;
    QByteArray xDisplay_;
    QByteArray xAuthority_;
    QByteArray output_;
    QString parentDisplay_;
    bool globalShortcuts_ = false;
    int scripts_ = 0;
};

}  // namespace plumloft::testing
