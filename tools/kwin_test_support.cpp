#include "tools/kwin_test_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <vector>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft::testing {

namespace {

const char* const kInnerRun = "PLUMLOFT_KWIN_DESKTOP_USER_RUN";

}  // namespace

KWinDesktop::KWinDesktop() {
    kwin_.setProcessChannelMode(QProcess::MergedChannels);
    bus_.setProcessChannelMode(QProcess::MergedChannels);
}

KWinDesktop::~KWinDesktop() {
    stop();
}

bool KWinDesktop::runAsDesktopUser(int argc, char** argv, QString* error) {
    if (geteuid() != 0) {
        return true;
    }
    if (!CompositorRig::ensureUser(error)) {
        return false;
    }
    // The user runs the build's programs and keeps its screenshots beside them.
    CompositorRig::openBuildTree();
    const QString shots = binaryDir() + QStringLiteral("/tests/") + QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() +
                          QStringLiteral(".shots");
    QDir().mkpath(shots);
    run(QStringLiteral("chown"), {CompositorRig::kUser, shots});
    if (qEnvironmentVariableIsSet(kInnerRun)) {
        *error = QStringLiteral("still root after switching to ") + CompositorRig::kUser;
        return false;
    }
    qputenv(kInnerRun, "1");
    // HOME and the XDG dirs are the test's own (made fresh per test), never root's.
    qputenv("HOME", "/tmp");
    const QByteArray user = CompositorRig::kUser.toLocal8Bit();
    std::vector<char*> command{const_cast<char*>("runuser"), const_cast<char*>("-u"), const_cast<char*>(user.constData()),
                               const_cast<char*>("--")};
    const QByteArray self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toLocal8Bit();
    command.push_back(const_cast<char*>(self.constData()));
    for (int i = 1; i < argc; ++i) {
        command.push_back(argv[i]);
    }
    command.push_back(nullptr);
    std::fflush(stdout);
    execvp("runuser", command.data());
    *error = QStringLiteral("cannot run runuser");
    return false;
}

int KWinDesktop::runTests(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QString error;
    {
        QCoreApplication switching(argc, argv);
        if (!runAsDesktopUser(argc, argv, &error)) {
            std::fprintf(stderr, "cannot run as the desktop user: %s\n", qPrintable(error));
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

std::optional<QString> KWinDesktop::missingPrograms() {
    return plumloft::testing::missingPrograms({QStringLiteral("kwin_wayland"), QStringLiteral("Xwayland"),
                                               QStringLiteral("dbus-daemon"), QStringLiteral("xclock"),
                                               QStringLiteral("runuser")});
}

QDBusConnection KWinDesktop::connect(const QString& name) const {
    return QDBusConnection::connectToBus(busAddress(), name);
}

QProcessEnvironment KWinDesktop::clientEnvironment(bool x11) const {
    QProcessEnvironment environment = rig_.environment(rig_.runtimePath());
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress());
    if (x11) {
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xDisplay_));
        if (!xAuthority_.isEmpty()) {
            environment.insert(QStringLiteral("XAUTHORITY"), QString::fromLocal8Bit(xAuthority_));
        }
    } else {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socketName());
    }
    return environment;
}

bool KWinDesktop::startIn(WaylandDesktop& parent, QString* error) {
    parent.startClient(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("600000"), QStringLiteral("a")});
    setParentDisplay(parent.socketPath());
    return start(error);
}

void KWinDesktop::reportFailure(WaylandDesktop& parent, const QByteArray& applicationLog) {
    parent.keep(QStringLiteral("failure"));
    std::fprintf(stderr, "--- application log ---\n%s\n--- KWin log ---\n%s\n", applicationLog.right(5000).constData(),
                 log().right(3000).constData());
}

QProcessEnvironment KWinDesktop::applicationEnvironment(const QString& profile) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment session = clientEnvironment(true);
    for (const char* name : {"DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"}) {
        environment.insert(QLatin1String(name), session.value(QLatin1String(name)));
    }
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), runtimeDirectory() + QLatin1Char('/') + socketName());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    environment.insert(QStringLiteral("PLUMLOFT_WEBSOCKET_PORT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), CompositorRig::applicationRuntime(profile));
    environment.insert(QStringLiteral("PATH"), CompositorRig::withoutServiceManager(profile) + QLatin1Char(':') +
                                                   environment.value(QStringLiteral("PATH")));
    return environment;
}

bool KWinDesktop::start(QString* error) {
    if (auto missing = missingPrograms()) {
        *error = *missing;
        return false;
    }
    if (geteuid() == 0) {
        *error = QStringLiteral("KWin refuses root: call runAsDesktopUser first");
        return false;
    }
    if (!rig_.prepare(error)) {
        return false;
    }
    // A bus of the session's own that activates nothing.
    const QString busConfig = rig_.runtimeFile(QStringLiteral("bus.conf"));
    writeFile(busConfig,
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>" +
                  busAddress().toUtf8() +
                  "</listen><auth>EXTERNAL</auth>"
                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--nofork"), QStringLiteral("--config-file=") + busConfig});
    if (!bus_.waitForStarted(kDeadlineMs) ||
        !waitFor([&] { return QFileInfo::exists(rig_.runtimeFile(QStringLiteral("bus"))); }, kDeadlineMs)) {
        *error = QStringLiteral("the session bus did not start: ") + QString::fromLocal8Bit(bus_.readAll());
        return false;
    }
    // The installed binary carries a capability a container refuses to run; a copy does not.
    const QString bin = rig_.runtimeFile(QStringLiteral("bin"));
    QDir().mkpath(bin);
    if (!QFile::copy(QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")), bin + QStringLiteral("/kwin_wayland"))) {
        *error = QStringLiteral("cannot copy kwin_wayland");
        return false;
    }
    QFile::setPermissions(bin + QStringLiteral("/kwin_wayland"), QFile::ReadOwner | QFile::ExeOwner);
    const QString ready = bin + QStringLiteral("/ready");
    writeFile(ready,
              "#!/bin/sh\necho \"$DISPLAY\" > \"$XDG_RUNTIME_DIR/x-display.tmp\"\n"
              "echo \"$XAUTHORITY\" > \"$XDG_RUNTIME_DIR/x-authority\"\n"
              "mv \"$XDG_RUNTIME_DIR/x-display.tmp\" \"$XDG_RUNTIME_DIR/x-display\"\n");
    QFile::setPermissions(ready, QFile::ReadOwner | QFile::ExeOwner);

    QProcessEnvironment environment = clientEnvironment(false);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("Q"));
    environment.insert(QStringLiteral("KWIN_FORCE_OWN_QPA"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland-org.kde.kwin.qpa"));
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    QStringList arguments{QStringLiteral("--xwayland"), QStringLiteral("--socket"), socketName(),
                          QStringLiteral("--no-lockscreen"), QStringLiteral("--no-kactivities")};
    if (!globalShortcuts_) {
        arguments << QStringLiteral("--no-global-shortcuts");
    }
    if (parentDisplay_.isEmpty()) {
        arguments << QStringLiteral("--virtual") << QStringLiteral("--width") << QStringLiteral("1280")
                  << QStringLiteral("--height") << QStringLiteral("800");
    } else {
        arguments << QStringLiteral("--wayland-display") << parentDisplay_;
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), parentDisplay_);
    }
    kwin_.setProcessEnvironment(environment);
    kwin_.start(bin + QStringLiteral("/kwin_wayland"), arguments << ready);
    if (!kwin_.waitForStarted(kDeadlineMs)) {
        *error = QStringLiteral("KWin did not start");
        return false;
    }
    QDBusConnection probe = connect(QStringLiteral("kwin-desktop-probe"));
    const auto up = [&] {
        return QFileInfo::exists(rig_.runtimeFile(QStringLiteral("x-display"))) && probe.isConnected() &&
               probe.interface()->isServiceRegistered(QStringLiteral("org.kde.KWin")).value();
    };
    const bool cameUp = waitFor([&] { return up() || kwin_.state() == QProcess::NotRunning; }, 2 * kDeadlineMs, 20) && up();
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-desktop-probe"));
    if (!cameUp) {
        *error = QStringLiteral("KWin did not come up: ") + QString::fromLocal8Bit(log().right(3000));
        return false;
    }
    xDisplay_ = readFile(rig_.runtimeFile(QStringLiteral("x-display"))).trimmed();
    xAuthority_ = readFile(rig_.runtimeFile(QStringLiteral("x-authority"))).trimmed();
    return true;
}

void KWinDesktop::stop() {
    // Xwayland and whatever else KWin started go with it.
    rig_.end({&kwin_, &bus_});
}

bool KWinDesktop::startPortal(QString* error) {
    // Debian installs KDE's backend below the architecture's library folder.
    QString backend = QStringLiteral("/usr/libexec/xdg-desktop-portal-kde");
    for (const QString& arch : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("*-linux-gnu*")}, QDir::Dirs)) {
        if (QFileInfo(QStringLiteral("/usr/lib/%1/libexec/xdg-desktop-portal-kde").arg(arch)).isExecutable()) {
            backend = QStringLiteral("/usr/lib/%1/libexec/xdg-desktop-portal-kde").arg(arch);
        }
    }
    const QString frontend = QStringLiteral("/usr/libexec/xdg-desktop-portal");
    const QString permissions = QStringLiteral("/usr/libexec/xdg-permission-store");
    for (const QString& program : {backend, frontend, permissions}) {
        if (!QFileInfo(program).isExecutable()) {
            *error = QStringLiteral("missing: ") + program;
            return false;
        }
    }
    QDBusConnection probe = connect(QStringLiteral("kwin-desktop-portal-probe"));
    const auto serve = [&](const QString& program, const QString& name, bool wayland) {
        QProcessEnvironment environment = clientEnvironment(false);
        if (wayland) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
            // What KDE's backend was asked, in the portal's log.
            environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("xdp-kde-GlobalShortcuts.debug=true"));
        } else {
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        }
        // The portal picks its backend by the desktop's name, as in a Plasma session.
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        QProcess* started = rig_.startClient({program}, environment, rig_.runtimeFile(QStringLiteral("portal.log")));
        const auto registered = [&] { return probe.interface()->isServiceRegistered(name).value(); };
        if (!waitFor([&] { return registered() || started->state() == QProcess::NotRunning; }, kDeadlineMs, 20) ||
            !registered()) {
            *error = program + QStringLiteral(" did not take ") + name + QStringLiteral(": ") +
                     QString::fromLocal8Bit(portalLog().right(2000));
            return false;
        }
        return true;
    };
    // The backend and the store first: the portal looks for them once, as it starts.
    const bool up = serve(permissions, QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), false) &&
                    serve(backend, QStringLiteral("org.freedesktop.impl.portal.desktop.kde"), true) &&
                    serve(frontend, QStringLiteral("org.freedesktop.portal.Desktop"), false);
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-desktop-portal-probe"));
    return up;
}

QProcess* KWinDesktop::startClient(const QString& program, const QStringList& arguments, bool x11) {
    return rig_.startClient(QStringList{program} + arguments, clientEnvironment(x11));
}

bool KWinDesktop::runScript(const QByteArray& source) {
    const QString name = QStringLiteral("rig-%1").arg(++scripts_);
    const QString path = rig_.runtimeFile(name + QStringLiteral(".js"));
    if (!writeFile(path, source)) {
        return false;
    }
    QDBusConnection bus = connect(QStringLiteral("kwin-desktop-scripts"));
    const QString service = QStringLiteral("org.kde.KWin");
    const QString scripting = QStringLiteral("org.kde.kwin.Scripting");
    QDBusMessage load =
        QDBusMessage::createMethodCall(service, QStringLiteral("/Scripting"), scripting, QStringLiteral("loadScript"));
    load << path << name;
    const QDBusMessage loaded = bus.call(load, QDBus::Block, kDeadlineMs);
    const int id = loaded.arguments().value(0).toInt();
    bool ran = false;
    if (loaded.type() == QDBusMessage::ReplyMessage && id >= 0) {
        for (const QString& object : {QStringLiteral("/%1").arg(id), QStringLiteral("/Scripting/Script%1").arg(id)}) {
            const QDBusMessage run =
                QDBusMessage::createMethodCall(service, object, QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
            if (bus.call(run, QDBus::Block, kDeadlineMs).type() == QDBusMessage::ReplyMessage) {
                ran = true;
                break;
            }
        }
    }
    QDBusMessage unload =
        QDBusMessage::createMethodCall(service, QStringLiteral("/Scripting"), scripting, QStringLiteral("unloadScript"));
    unload << name;
    bus.call(unload, QDBus::Block, kDeadlineMs);
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-desktop-scripts"));
    return ran;
}

bool KWinDesktop::activate(const QString& resourceClass) {
    return runScript(
        "(function () {\n"
        "  var list = workspace.windowList ? workspace.windowList() : workspace.clientList();\n"
        "  for (var i = 0; i < list.length; i++) {\n"
        "    if (String(list[i].resourceClass).toLowerCase() === \"" +
        resourceClass.toLower().toUtf8() +
        "\") {\n"
        "      if (workspace.windowList) { workspace.activeWindow = list[i]; } else { workspace.activeClient = list[i]; }\n"
        "      return;\n"
        "    }\n"
        "  }\n"
        "})();\n");
}

QByteArray KWinDesktop::portalLog() const {
    return readFile(rig_.runtimeFile(QStringLiteral("portal.log")));
}

QByteArray KWinDesktop::log() {
    if (kwin_.isOpen()) {
        output_ += kwin_.readAll();
    }
    return output_;
}

}  // namespace plumloft::testing
