#include "tools/wayland_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <functional>
#include <map>

#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft::testing {

std::vector<BookedRun> bookedScreenTimeRuns() {
    std::vector<BookedRun> runs;
    const QString path = ScreenTimeStore::folderPath() + QLatin1Char('/') + ScreenTimeStore::dayKey(Clock::current().now()) +
                         QStringLiteral(".json");
    const QJsonObject day = QJsonDocument::fromJson(readFile(path)).object();
    const QJsonArray keys = day.value(QStringLiteral("keys")).toArray();
    for (const QJsonValue& value : day.value(QStringLiteral("runs")).toArray()) {
        const QJsonObject run = value.toObject();
        const int key = run.value(QStringLiteral("key")).toInt(-1);
        if (key >= 0 && key < keys.size()) {
            runs.push_back({keys.at(key).toString(), run.value(QStringLiteral("start")).toInteger(),
                            run.value(QStringLiteral("end")).toInteger()});
        }
    }
    return runs;
}

std::map<QString, qint64> bookedScreenTimeSeconds() {
    std::map<QString, qint64> seconds;
    for (const BookedRun& run : bookedScreenTimeRuns()) {
        seconds[run.key] += run.end - run.start;
    }
    return seconds;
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

WaylandDesktop::WaylandDesktop() : app_(home_.logFilePath()) {
    sway_.setProcessChannelMode(QProcess::MergedChannels);
}

WaylandDesktop::~WaylandDesktop() {
    stop();
}

std::optional<QString> WaylandDesktop::missingPrograms() {
    // The build's test client by its path: findExecutable answers for a path as for a name.
    return plumloft::testing::missingPrograms({QStringLiteral("sway"), QStringLiteral("swaymsg"), QStringLiteral("Xwayland"),
                                               QStringLiteral("grim"), QStringLiteral("xclock"), QStringLiteral("runuser"),
                                               testClient()});
}

QString WaylandDesktop::testClient() {
    return binaryDir() + QStringLiteral("/tests/wayland_test_client");
}

QStringList WaylandDesktop::asCompositorUser(const QString& program, const QStringList& arguments) const {
    if (!rig_.asRoot()) {
        return QStringList{program} + arguments;
    }
    return QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), CompositorRig::kUser, QStringLiteral("--"), program} +
           arguments;
}

QProcessEnvironment WaylandDesktop::sessionEnvironment(bool x11) const {
    QProcessEnvironment environment = rig_.environment(rig_.runtimePath());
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
    // sway refuses root: run as root, the compositor runs as a user of its own, made once and reused.
    if (!rig_.prepare(error) || !rig_.handRuntimeToUser(error)) {
        return false;
    }
    // Xwayland, run as that user, puts its socket in the X11 socket folder, which a fresh machine may lack.
    const QString xSockets = QStringLiteral("/tmp/.X11-unix");
    if (!QFileInfo::exists(xSockets) && QDir().mkpath(xSockets)) {
        chmod(xSockets.toLocal8Bit().constData(), 01777);
    }
    const QString config = rig_.runtimeFile(QStringLiteral("sway.config"));
    // Xwayland from the start, one output, no bar; the cursor sits in a corner, out of the windows' way.
    writeFile(config,
              "xwayland force\noutput HEADLESS-1 resolution 1280x720 position 0 0\n"
              "seat seat0 hide_cursor 1\nfocus_on_window_activation focus\n"
              "exec sh -c 'echo \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/x-display\"'\n");
    if (rig_.asRoot()) {
        run(QStringLiteral("chown"), {CompositorRig::kUser, config});
    }
    QProcessEnvironment environment = sessionEnvironment(false);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    if (unpluggable_) {
        const std::optional<QString> parent = startParent(error);
        if (!parent) {
            return false;
        }
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("wayland"));
        environment.insert(QStringLiteral("WLR_WL_OUTPUTS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), *parent);
    } else {
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
    }
    sway_.setProcessEnvironment(environment);
    const QStringList command = asCompositorUser(QStringLiteral("sway"), {QStringLiteral("-c"), config});
    sway_.start(command.first(), command.mid(1));
    if (!sway_.waitForStarted(kDeadlineMs)) {
        *error = QStringLiteral("sway did not start");
        return false;
    }
    const auto socketUp = [&] {
        for (const QString& name : QDir(rig_.runtimePath()).entryList({QStringLiteral("wayland-*")}, QDir::System)) {
            if (!name.endsWith(QLatin1String(".lock"))) {
                socketName_ = name;
            }
        }
        const QStringList ipc = QDir(rig_.runtimePath()).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
        if (!ipc.isEmpty()) {
            swaySocket_ = rig_.runtimeFile(ipc.first());
        }
        xDisplay_ = readFile(rig_.runtimeFile(QStringLiteral("x-display"))).trimmed();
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

std::optional<QString> WaylandDesktop::startParent(QString* error) {
    const QString runtime = parentRuntime_.path();
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString config = parentRuntime_.filePath(QStringLiteral("sway.config"));
    // Room for two outputs side by side at the size of the plain desktop's one.
    writeFile(config, "xwayland disable\noutput HEADLESS-1 resolution 2560x720 position 0 0\nseat seat0 hide_cursor 1\n");
    if (rig_.asRoot()) {
        run(QStringLiteral("chown"), {QStringLiteral("-R"), CompositorRig::kUser, runtime});
    }
    QProcessEnvironment environment = rig_.environment(runtime);
    environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    environment.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    parentSway_.setProcessChannelMode(QProcess::MergedChannels);
    parentSway_.setProcessEnvironment(environment);
    const QStringList command = asCompositorUser(QStringLiteral("sway"), {QStringLiteral("-c"), config});
    parentSway_.start(command.first(), command.mid(1));
    QString socket;
    const auto up = [&] {
        for (const QString& name : QDir(runtime).entryList({QStringLiteral("wayland-*")}, QDir::System)) {
            if (!name.endsWith(QLatin1String(".lock"))) {
                socket = parentRuntime_.filePath(name);
            }
        }
        const QStringList ipc = QDir(runtime).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
        if (!ipc.isEmpty()) {
            parentSwaySocket_ = parentRuntime_.filePath(ipc.first());
        }
        return !socket.isEmpty() && !parentSwaySocket_.isEmpty();
    };
    if (!waitFor([&] { return up() || parentSway_.state() == QProcess::NotRunning; }, kDeadlineMs) || !up()) {
        *error = QStringLiteral("the parent sway did not come up: ") + QString::fromLocal8Bit(parentSway_.readAll().right(3000));
        return std::nullopt;
    }
    return socket;
}

bool WaylandDesktop::unplug(const QString& output) {
    // Each output is a window of the parent titled after it; closed, the output goes.
    return unpluggable_ && run(QStringLiteral("swaymsg"), {QStringLiteral("-s"), parentSwaySocket_,
                                                           QStringLiteral("[title=\"^wlroots - %1$\"] kill").arg(output)})
                               .has_value();
}

void WaylandDesktop::stop() {
    endApplication();
    rig_.endClients();
    // sway is asked to quit first; only one that does not is ended by a signal.
    if (sway_.state() != QProcess::NotRunning) {
        swaymsg({QStringLiteral("exit")});
        sway_.waitForFinished(kDeadlineMs);
    }
    rig_.end({&sway_, &parentSway_});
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
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), CompositorRig::applicationRuntime(home_.path()));
    environment.insert(QStringLiteral("PATH"), CompositorRig::withoutServiceManager(home_.path()) + QLatin1Char(':') +
                                                   environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("PLUMLOFT_WEBSOCKET_PORT"), QStringLiteral("0"));
    QStringList command{binaryDir() + QStringLiteral("/bin/plumloft")};
    if (rig_.asRoot()) {
        // As the compositor's user, as a user's own session runs it: Xwayland lets no other user's client in. The
        // profile becomes that user's; this process, as root, still reads it.
        run(QStringLiteral("chown"), {QStringLiteral("-R"), CompositorRig::kUser, home_.path()});
        command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"),
                              CompositorRig::kUser,      QStringLiteral("--"),
                              QStringLiteral("env"),     QStringLiteral("HOME=") + environment.value(QStringLiteral("HOME"))} +
                  command;
    }
    return app_.start(command + arguments, environment, readyLine, rig_.asRoot());
}

QByteArray WaylandDesktop::log() const {
    return app_.log();
}

bool WaylandDesktop::waitForLog(const QByteArray& text, int milliseconds) {
    return app_.waitForLog(text, milliseconds);
}

bool WaylandDesktop::endApplication() {
    return app_.end();
}

QProcess* WaylandDesktop::startClient(const QString& program, const QStringList& arguments, bool x11) {
    return rig_.startClient(asCompositorUser(program, arguments), sessionEnvironment(x11));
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

QImage WaylandDesktop::keptScreen(const QString& name) {
    return keep(name) ? QImage(QDir(shotsFolder()).filePath(name + QStringLiteral(".png"))) : QImage();
}

double sampledShareOf(const QImage& image, QRgb colour) {
    if (image.isNull()) {
        return 0;
    }
    int seen = 0, matching = 0;
    for (int y = 0; y < image.height(); y += 16) {
        for (int x = 0; x < image.width(); x += 16) {
            ++seen;
            matching += (image.pixel(x, y) | 0xff000000) == (colour | 0xff000000);
        }
    }
    return seen ? double(matching) / seen : 0;
}

bool TestPointer::start(WaylandDesktop& desktop, int width, int height) {
    process_ = desktop.startClient(binaryDir() + QStringLiteral("/tests/wayland_test_pointer"),
                                   {QStringLiteral("--extent"), QString::number(width), QString::number(height)});
    return says("ready");
}

bool TestPointer::moveTo(QPoint spot) {
    return command("move " + QByteArray::number(spot.x()) + ' ' + QByteArray::number(spot.y()));
}

bool TestPointer::click() {
    return command("click");
}

bool TestPointer::command(const QByteArray& line) {
    process_->write(line + '\n');
    return says("done");
}

bool TestPointer::says(const QByteArray& line) {
    return waitFor(
        [&] {
            said_ += process_->readAll();
            const qsizetype at = said_.indexOf(line + '\n');
            if (at < 0) {
                return false;
            }
            said_.remove(0, at + line.size() + 1);
            return true;
        },
        CompositorRig::kDeadlineMs, 20);
}

namespace no_tray_item {

bool openPopover(TestPointer& pointer, const std::function<QByteArray()>& log) {
    const QByteArray shown = "Popover shown on the layer shell";
    const qsizetype before = log().count(shown);
    return waitFor(
        [&] {
            return pointer.moveTo(QPoint(kOutputWidth / 2, kOutputHeight / 2)) && pointer.clickAt(kItemSpot) &&
                   waitFor([&] { return log().count(shown) > before; }, 500, 20);
        },
        CompositorRig::kDeadlineMs, 20);
}

}  // namespace no_tray_item

}  // namespace plumloft::testing
