#include "tools/wayland_test_support.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft::testing {

namespace {

constexpr int kEndDeadlineMs = 60000;

}  // namespace

std::map<QString, qint64> bookedScreenTimeSeconds() {
    std::map<QString, qint64> seconds;
    const QString path = ScreenTimeStore::folderPath() + QLatin1Char('/') + ScreenTimeStore::dayKey(Clock::current().now()) +
                         QStringLiteral(".json");
    const QJsonObject day = QJsonDocument::fromJson(readFile(path)).object();
    const QJsonArray keys = day.value(QStringLiteral("keys")).toArray();
    for (const QJsonValue& value : day.value(QStringLiteral("runs")).toArray()) {
        const QJsonObject run = value.toObject();
        const int key = run.value(QStringLiteral("key")).toInt(-1);
        if (key >= 0 && key < keys.size()) {
            seconds[keys.at(key).toString()] +=
                run.value(QStringLiteral("end")).toInteger() - run.value(QStringLiteral("start")).toInteger();
        }
    }
    return seconds;
}

QString shotsFolder() {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QDir(binaryDir()).filePath(QStringLiteral("tests/") + program + QStringLiteral(".shots"));
}

bool ensureCompositorUser() {
    const QByteArray name = WaylandDesktop::kUser.toLocal8Bit();
    if (getpwnam(name.constData())) {
        return true;
    }
    run(QStringLiteral("useradd"),
        {QStringLiteral("--system"), QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"),
         QStringLiteral("/nonexistent"), QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), WaylandDesktop::kUser});
    return getpwnam(name.constData()) != nullptr;
}

std::optional<QByteArray> run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    if (!environment.isEmpty()) {
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(WaylandDesktop::kDeadlineMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

namespace {

// The focused node of sway's tree.
std::optional<QJsonObject> focusedNode(const QJsonObject& node) {
    if (node.value(QStringLiteral("focused")).toBool() && node.value(QStringLiteral("type")).toString() == QLatin1String("con")) {
        return node;
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            if (auto found = focusedNode(child.toObject())) {
                return found;
            }
        }
    }
    return std::nullopt;
}

QString applicationOf(const QJsonObject& node) {
    const QString appId = node.value(QStringLiteral("app_id")).toString();
    if (!appId.isEmpty()) {
        return appId;
    }
    return node.value(QStringLiteral("window_properties")).toObject().value(QStringLiteral("class")).toString();
}

}  // namespace

// Every process below `root`, children before their parents' other descendants.
std::vector<pid_t> descendantsOf(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) {
            continue;
        }
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0) {
            continue;
        }
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1) {
            children[fields.at(1).toInt()].push_back(pid);
        }
    }
    std::vector<pid_t> found;
    std::function<void(pid_t)> collect = [&](pid_t parent) {
        for (const pid_t child : children[parent]) {
            found.push_back(child);
            collect(child);
        }
    };
    collect(root);
    return found;
}

// The seconds today's stored screen time credits to each key.
bool endApplicationProcess(QProcess& app, QByteArray& output, bool throughRunuser) {
    if (app.state() == QProcess::NotRunning) {
        return false;
    }
    // The application itself, not runuser around it, which would answer the signal with a status of its own.
    pid_t target = static_cast<pid_t>(app.processId());
    if (throughRunuser) {
        const std::vector<pid_t> below = descendantsOf(target);
        if (!below.empty()) {
            target = below.front();
        }
    }
    ::kill(target, SIGTERM);
    const bool ended = app.waitForFinished(kEndDeadlineMs);
    if (!ended) {
        app.kill();
        app.waitForFinished(WaylandDesktop::kDeadlineMs);
    }
    output += app.readAll();
    return ended && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

WaylandDesktop::WaylandDesktop() : asRoot_(geteuid() == 0) {
    app_.setProcessChannelMode(QProcess::MergedChannels);
    sway_.setProcessChannelMode(QProcess::MergedChannels);
}

WaylandDesktop::~WaylandDesktop() {
    stop();
}

std::optional<QString> WaylandDesktop::missingPrograms() {
    QStringList missing;
    for (const char* program : {"sway", "swaymsg", "Xwayland", "grim", "xclock", "runuser"}) {
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty()) {
            missing << QLatin1String(program);
        }
    }
    if (!QFileInfo(testClient()).isExecutable()) {
        missing << testClient();
    }
    if (missing.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("missing: ") + missing.join(QStringLiteral(", "));
}

QString WaylandDesktop::testClient() {
    return binaryDir() + QStringLiteral("/tests/wayland_test_client");
}

QStringList WaylandDesktop::asCompositorUser(const QString& program, const QStringList& arguments) const {
    if (!asRoot_) {
        return QStringList{program} + arguments;
    }
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), kUser, QStringLiteral("--"), program} + arguments;
}

QProcessEnvironment WaylandDesktop::sessionEnvironment(bool x11) const {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment.insert(QStringLiteral("HOME"), runtime_.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    if (x11) {
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xDisplay_));
    } else {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socketName_);
    }
    return environment;
}

bool WaylandDesktop::start(QString* error) {
    if (auto missing = missingPrograms()) {
        *error = *missing;
        return false;
    }
    // What the compositor and the clients start and leave behind is reparented here, so that it can be ended.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (!runtime_.isValid()) {
        *error = QStringLiteral("no runtime directory");
        return false;
    }
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (asRoot_) {
        // sway refuses root: the compositor runs as a user of its own, made once and reused.
        if (!ensureCompositorUser()) {
            *error = QStringLiteral("cannot create the user ") + kUser;
            return false;
        }
        const passwd* user = getpwnam(kUser.toLocal8Bit().constData());
        if (chown(runtime_.path().toLocal8Bit().constData(), user->pw_uid, user->pw_gid) != 0) {
            *error = QStringLiteral("cannot hand the runtime directory to ") + kUser;
            return false;
        }
        // The clients it runs come from the build tree.
        if (!run(QStringLiteral("runuser"), {QStringLiteral("-u"), kUser, QStringLiteral("--"), QStringLiteral("test"),
                                             QStringLiteral("-x"), testClient()})) {
            run(QStringLiteral("chmod"),
                {QStringLiteral("o+rx"), binaryDir(), binaryDir() + QStringLiteral("/tests"), testClient()});
        }
    }
    // Xwayland, run as that user, puts its socket in the X11 socket folder, which a fresh machine may lack.
    const QString xSockets = QStringLiteral("/tmp/.X11-unix");
    if (!QFileInfo::exists(xSockets) && QDir().mkpath(xSockets)) {
        chmod(xSockets.toLocal8Bit().constData(), 01777);
    }
    const QString config = runtime_.filePath(QStringLiteral("sway.config"));
    // Xwayland from the start, one output, no bar; the cursor sits in a corner, out of the windows' way.
    writeFile(config,
              "xwayland force\noutput HEADLESS-1 resolution 1280x720 position 0 0\n"
              "seat seat0 hide_cursor 1\nfocus_on_window_activation focus\n"
              "exec sh -c 'echo \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/x-display\"'\n");
    if (asRoot_) {
        run(QStringLiteral("chown"), {kUser, config});
    }
    QProcessEnvironment environment = sessionEnvironment(false);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
    sway_.setProcessEnvironment(environment);
    const QStringList command = asCompositorUser(QStringLiteral("sway"), {QStringLiteral("-c"), config});
    sway_.start(command.first(), command.mid(1));
    if (!sway_.waitForStarted(kDeadlineMs)) {
        *error = QStringLiteral("sway did not start");
        return false;
    }
    const auto socketUp = [&] {
        for (const QString& name : QDir(runtime_.path()).entryList({QStringLiteral("wayland-*")}, QDir::System)) {
            if (!name.endsWith(QLatin1String(".lock"))) {
                socketName_ = name;
            }
        }
        const QStringList ipc = QDir(runtime_.path()).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
        if (!ipc.isEmpty()) {
            swaySocket_ = runtime_.filePath(ipc.first());
        }
        xDisplay_ = readFile(runtime_.filePath(QStringLiteral("x-display"))).trimmed();
        return !socketName_.isEmpty() && !swaySocket_.isEmpty() && !xDisplay_.isEmpty();
    };
    if (!waitFor([&] { return socketUp() || sway_.state() == QProcess::NotRunning; }, kDeadlineMs) || !socketUp()) {
        *error = QStringLiteral("sway did not come up: ") + QString::fromLocal8Bit(sway_.readAll().right(3000));
        return false;
    }
    // Xwayland answers once its socket is there and a client gets through.
    const QString xSocket = QStringLiteral("/tmp/.X11-unix/X") + QString::fromLatin1(xDisplay_.mid(1));
    if (!waitFor([&] { return QFileInfo::exists(xSocket); }, kDeadlineMs)) {
        *error = QStringLiteral("Xwayland did not come up on ") + QString::fromLatin1(xDisplay_);
        return false;
    }
    if (!swaymsg({QStringLiteral("-t"), QStringLiteral("get_version")})) {
        *error = QStringLiteral("sway does not answer on its IPC socket");
        return false;
    }
    return true;
}

void WaylandDesktop::stop() {
    endApplication();
    for (auto& client : clients_) {
        client->kill();
        client->waitForFinished(kDeadlineMs);
    }
    clients_.clear();
    if (sway_.state() != QProcess::NotRunning) {
        swaymsg({QStringLiteral("exit")});
        if (!sway_.waitForFinished(kDeadlineMs)) {
            sway_.kill();
            sway_.waitForFinished(kDeadlineMs);
        }
    }
    endDescendants();
}

void WaylandDesktop::endDescendants() {
    endEveryDescendant();
}

void endEveryDescendant() {
    // Xwayland, clients started through sway and whatever else was reparented here: everything below this process
    // but the processes a test keeps of its own is the desktop's.
    std::set<pid_t> own;
    for (const pid_t pid : descendantsOf(getpid())) {
        own.insert(pid);
    }
    for (const pid_t pid : own) {
        ::kill(pid, SIGKILL);
    }
    // Reap them, now that this process is their parent.
    for (const pid_t pid : own) {
        waitFor(
            [pid] {
                return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) ||
                       readFile(QStringLiteral("/proc/%1/stat").arg(pid)).contains(") Z ");
            },
            WaylandDesktop::kDeadlineMs);
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
    }
}

bool WaylandDesktop::startApplication(const QStringList& arguments, const QByteArray& readyLine) {
    endApplication();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The compositor by its socket's path, and a runtime directory of the profile's for the application's own.
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socketPath());
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xDisplay_));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), qtPlatform_);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    environment.insert(QStringLiteral("SWAYSOCK"), swaySocket_);
    const QString runtime = home_.path() + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // No user service manager: nothing relaunches the application after a test ends it.
    const QString bin = home_.path() + QStringLiteral("/bin");
    writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(bin + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("PLUMLOFT_WEBSOCKET_PORT"), QStringLiteral("0"));
    app_.setProcessEnvironment(environment);
    const qsizetype before = log().count(readyLine) + output_.count(readyLine);
    QStringList command{binaryDir() + QStringLiteral("/bin/plumloft")};
    if (asRoot_) {
        // As the compositor's user, as a user's own session runs it: Xwayland lets no other user's client in. The
        // profile becomes that user's; this process, as root, still reads it.
        run(QStringLiteral("chown"), {QStringLiteral("-R"), kUser, home_.path()});
        command = QStringList{QStringLiteral("runuser"),
                              QStringLiteral("-u"),
                              kUser,
                              QStringLiteral("--"),
                              QStringLiteral("env"),
                              QStringLiteral("HOME=") + environment.value(QStringLiteral("HOME"))} +
                  command;
    }
    app_.start(command.first(), command.mid(1) + arguments);
    if (!app_.waitForStarted(kDeadlineMs)) {
        return false;
    }
    const auto ready = [&] {
        output_ += app_.readAll();
        return log().count(readyLine) + output_.count(readyLine) > before;
    };
    return readyLine.isEmpty() ||
           (waitFor([&] { return ready() || app_.state() == QProcess::NotRunning; }, 4 * kDeadlineMs) && ready());
}

QByteArray WaylandDesktop::log() const {
    return readFile(home_.logFilePath()) + output_;
}

bool WaylandDesktop::waitForLog(const QByteArray& text, int milliseconds) {
    const auto found = [&] {
        if (app_.isOpen()) {
            output_ += app_.readAll();
        }
        return log().contains(text);
    };
    return waitFor([&] { return found() || app_.state() == QProcess::NotRunning; }, milliseconds) && found();
}

bool WaylandDesktop::endApplication() {
    return endApplicationProcess(app_, output_, asRoot_);
}

QProcess* WaylandDesktop::startClient(const QString& program, const QStringList& arguments, bool x11) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(sessionEnvironment(x11));
    const QStringList command = asCompositorUser(program, arguments);
    process->start(command.first(), command.mid(1));
    process->waitForStarted(kDeadlineMs);
    clients_.push_back(std::move(process));
    return clients_.back().get();
}

std::optional<QByteArray> WaylandDesktop::swaymsg(const QStringList& arguments) {
    return run(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-s"), swaySocket_} + arguments);
}

std::optional<QString> WaylandDesktop::focusedApplication() {
    const auto tree = swaymsg({QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!tree) {
        return std::nullopt;
    }
    if (auto node = focusedNode(QJsonDocument::fromJson(*tree).object())) {
        return applicationOf(*node);
    }
    return std::nullopt;
}

bool WaylandDesktop::waitForFocused(const QString& application, int milliseconds) {
    return waitFor([&] { return focusedApplication() == application; }, milliseconds, 20);
}

bool WaylandDesktop::isShown(const QString& application) {
    const auto tree = swaymsg({QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!tree) {
        return false;
    }
    std::function<bool(const QJsonObject&)> shown = [&](const QJsonObject& node) {
        if (applicationOf(node) == application && node.value(QStringLiteral("visible")).toBool()) {
            return true;
        }
        for (const char* children : {"nodes", "floating_nodes"}) {
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
                if (shown(child.toObject())) {
                    return true;
                }
            }
        }
        return false;
    };
    return shown(QJsonDocument::fromJson(*tree).object());
}

bool WaylandDesktop::focus(const QString& application) {
    const QString criteria = QStringLiteral("[app_id=\"^%1$\"] focus").arg(application);
    if (swaymsg({criteria})) {
        return true;
    }
    return swaymsg({QStringLiteral("[class=\"^%1$\"] focus").arg(application)}).has_value();
}

bool WaylandDesktop::installTestClientEntry(const QString& appId) {
    const QString applications = home_.dataHome() + QStringLiteral("/applications");
    QDir().mkpath(applications);
    return writeFile(applications + QLatin1Char('/') + appId + QStringLiteral(".desktop"),
                     "[Desktop Entry]\nType=Application\nName=Test Client\nExec=" + testClient().toUtf8() + "\n");
}

void WaylandDesktop::reportFailure() {
    keep(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + QStringLiteral("-failure"));
    std::fprintf(stderr, "--- application log ---\n%s\n", log().right(6000).constData());
}

bool WaylandDesktop::keep(const QString& name) {
    QDir().mkpath(shotsFolder());
    const QString path = QDir(shotsFolder()).filePath(name + QStringLiteral(".png"));
    QProcessEnvironment environment = sessionEnvironment(false);
    const QStringList command = asCompositorUser(QStringLiteral("grim"), {QStringLiteral("-")});
    QProcess grim;
    grim.setProcessEnvironment(environment);
    grim.start(command.first(), command.mid(1));
    if (!grim.waitForFinished(kDeadlineMs) || grim.exitCode() != 0) {
        return false;
    }
    return writeFile(path, grim.readAllStandardOutput());
}

}  // namespace plumloft::testing
