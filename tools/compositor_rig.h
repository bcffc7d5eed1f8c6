#pragma once

// What every private compositor of the desktop tests (sway, GNOME Shell, KWin) stands on: a runtime directory of its
// own, the unprivileged user it runs as when the tests run as root, a build tree that user may run programs from,
// the application started and waited for, and an end that leaves no process behind.
//
//   CompositorRig rig;
//   ASSERT_TRUE(rig.prepare(&error)) << error;          // subreaper, private runtime directory, the user when root
//   rig.startClient(command, rig.environment(home));    // owned by the rig, ended with it
//   rig.end({&compositor, &bus});                        // clients, then those, then whatever is left below
//
// - Run as root, the rig makes the user on first use and reuses it, and lets it read and enter the build tree.
// - This process becomes a subreaper: whatever the compositor or a client started and left behind comes back to it,
//   and ending the rig ends every process below this one, with their descendants.

#include <sys/types.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace plumloft::testing {

// Runs a program to its end; its output, absent when it failed.
std::optional<QByteArray> run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {});
// "missing: a, b" for the programs of `programs` not on PATH; absent when all are.
std::optional<QString> missingPrograms(const QStringList& programs);
// Ends and reaps every process below this one (a subreaper's leftovers included).
void endEveryDescendant();
// Every process below `root`, children before their parents' other descendants (read from /proc).
std::vector<pid_t> descendantsOf(pid_t root);
// Where the test program's screenshots are kept: <build>/tests/<test program>.shots.
QString shotsFolder();
// Ends the application as a session does (SIGTERM, SIGKILL when it hangs), adding what it printed to `output`;
// whether it ended with status 0. `throughRunuser`: `app` is runuser, and the application its child.
bool endApplicationProcess(QProcess& app, QByteArray& output, bool throughRunuser = false);

class CompositorRig {
public:
    static constexpr int kDeadlineMs = 30000;
    // The unprivileged user compositors run as when the tests run as root.
    static inline const QString kUser = QStringLiteral("plumloft-wayland-test");

    CompositorRig();
    ~CompositorRig();
    CompositorRig(const CompositorRig&) = delete;
    CompositorRig& operator=(const CompositorRig&) = delete;

    // The user, made on first use; false with `error` set when it cannot be.
    static bool ensureUser(QString* error);
    // Lets the user read and enter the build tree's folders of programs.
    static void openBuildTree();

    // Makes this process the subreaper of what the rig starts and the runtime directory private to this process;
    // run as root, also makes the user and opens the build tree to it.
    bool prepare(QString* error);
    // Hands the runtime directory, with everything in it, to the user (nothing to do unless run as root).
    bool handRuntimeToUser(QString* error);
    bool asRoot() const { return asRoot_; }

    QString runtimePath() const { return runtime_.path(); }
    QString runtimeFile(const QString& name) const { return runtime_.filePath(name); }
    // What a session gives every program: PATH, LANG, the runtime directory, and `home` as HOME.
    QProcessEnvironment environment(const QString& home) const;
    // A folder under `profile` holding a systemctl that fails, for the front of the application's PATH: with no user
    // service manager, nothing relaunches the application after a test ends it.
    static QString withoutServiceManager(const QString& profile);
    // A runtime directory under `profile` for the application's own, private to its user as a session's is.
    static QString applicationRuntime(const QString& profile);

    // Starts `command` (program first) with `environment` (this process's when empty); the process, owned by the rig.
    // With `outputFile`, what it writes on either channel is appended there.
    QProcess* startClient(const QStringList& command, const QProcessEnvironment& environment, const QString& outputFile = {});
    // Ends every client the rig started.
    void endClients();
    // Ends every client, then `processes` in that order (SIGTERM, SIGKILL when one hangs), then whatever is left
    // below this process.
    void end(std::initializer_list<QProcess*> processes);

private:
    bool asRoot_ = false;
    QTemporaryDir runtime_;
    std::vector<std::unique_ptr<QProcess>> clients_;
};

// The application under test as a session runs it: started, waited for until its log says it is ready, ended as a
// session ends it.
class RigApplication {
public:
    explicit RigApplication(QString logFile);
    ~RigApplication();
    RigApplication(const RigApplication&) = delete;
    RigApplication& operator=(const RigApplication&) = delete;

    // Starts `command` (program first) with `environment` (this process's when empty) and waits until the log says
    // `readyLine` once more than before; `throughRunuser`: the command is runuser, the application its child.
    bool start(const QStringList& command, const QProcessEnvironment& environment, const QByteArray& readyLine,
               bool throughRunuser);
    QProcess& process() { return app_; }
    // The log file, then what the application printed.
    QByteArray log() const;
    bool waitForLog(const QByteArray& text, int milliseconds = CompositorRig::kDeadlineMs);
    // Whether it ended with status 0 (false when it was not running).
    bool end();

private:
    QString logFile_;
    QProcess app_;
    QByteArray output_;
    bool throughRunuser_ = false;
};

}  // namespace plumloft::testing
