#pragma once

// GNOME desktop tests drive the real `plumloft` on a private headless GNOME Shell (Wayland, software rendering,
// one virtual monitor) with PlumLoft's own Shell extension, as the Shell's user would:
//
//   GnomeDesktop desktop;
//   ASSERT_TRUE(desktop.start(&error)) << error;          // both buses, the Shell, PlumLoft's extension answering
//   ASSERT_TRUE(desktop.startApplication());              // `plumloft` as a native Wayland client of the Shell
//   desktop.startClient(WaylandDesktop::testClient(), {"--app-id", "org.example.Notes"});
//   ASSERT_TRUE(desktop.waitForFocused("org.example.Notes"));
//
// - GNOME Shell runs as an unprivileged user (the Wayland rig's), with a session bus and an empty "system" bus of
//   its own: the Shell insists on a system bus where systemd's seats exist, and an empty one does. The extension is
//   enabled before the Shell starts, as a user who logged in again after enabling it.
// - PlumLoft runs as that user too, on the Shell's session bus: the extension serves only its own user's PlumLoft.
// - A helper extension of the tests (tools/gnome-rig-helper) tells what a person would see (the focused window and
//   how it is placed), switches windows as a click would, closes the overview a headless start leaves open, and
//   takes screenshots inside the Shell: nothing here needs the Shell's unsafe mode.
// - A desktop that cannot start is an error the caller turns into a failure, never a skip.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/foundation/testing/temporary_home.h"
#include "tools/compositor_rig.h"

namespace plumloft::testing {

struct ShellFocus {
    QString wmClass;
    QString title;
    bool above = false;
    bool fullscreen = false;
    bool onAllWorkspaces = false;
};

struct ShellWindowState {
    QString wmClass;
    QString title;
    bool minimized = false;
    bool fullscreen = false;
};

class GnomeDesktop {
public:
    static constexpr int kDeadlineMs = CompositorRig::kDeadlineMs;

    GnomeDesktop();
    ~GnomeDesktop();
    GnomeDesktop(const GnomeDesktop&) = delete;
    GnomeDesktop& operator=(const GnomeDesktop&) = delete;

    static std::optional<QString> missingPrograms();

    bool start(QString* error);
    void stop();

    const TemporaryHome& home() const { return home_; }
    bool startApplication(const QStringList& arguments = {},
                          const QByteArray& readyLine = QByteArrayLiteral("Status item uses popover"));
    QByteArray log() const;
    bool waitForLog(const QByteArray& text, int milliseconds = kDeadlineMs);
    bool endApplication();

    QProcess* startClient(const QString& program, const QStringList& arguments = {});
    // gdbus on the Shell's session bus as its user; the output, absent when the call failed.
    std::optional<QByteArray> gdbus(const QStringList& arguments);
    // gdbus call to `destination`'s `method` (Interface.Method) at `path`; its printed reply, or the error's text
    // when `error` is given.
    std::optional<QByteArray> call(const QString& destination, const QString& path, const QString& method,
                                   const QStringList& arguments = {}, QByteArray* error = nullptr);

    // dbus-send, which sends the arguments as typed ("string:text") without checking them against the interface.
    std::optional<QByteArray> send(const QStringList& arguments, QByteArray* error = nullptr);

    std::optional<ShellFocus> focused();
    bool waitForFocused(const QString& wmClass, int milliseconds = kDeadlineMs);
    std::vector<ShellWindowState> windows();
    // Gives a window of that class the focus, as a user clicking it would.
    bool activate(const QString& wmClass);
    // The screen as the Shell draws it, saved as <name>.png with the test program's other screenshots.
    bool keep(const QString& name);
    QString shellLog() const;

private:
    QProcessEnvironment sessionEnvironment() const;
    QStringList asShellUser(const QProcessEnvironment& environment, const QString& program, const QStringList& arguments) const;
    std::optional<QByteArray> runOnBus(const QString& program, const QStringList& arguments, QByteArray* error);
    bool startBus(QProcess& bus, const QString& address, QString* error);

    TemporaryHome home_;
    CompositorRig rig_;
    QString shellHome_;
    QProcess systemBus_;
    QProcess sessionBus_;
    QProcess shell_;
    RigApplication app_;
    QByteArray shellOutput_;
};

}  // namespace plumloft::testing
