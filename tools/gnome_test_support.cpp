#include "tools/gnome_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/foundation/testing/wait_for.h"

namespace plumloft::testing {

namespace {

const QString kBridge = QStringLiteral("app.plumloft.ShellBridge");
const QString kHelper = QStringLiteral("org.plumloft.test.RigHelper");
const QString kHelperPath = QStringLiteral("/org/plumloft/test/RigHelper");

// gdbus prints a reply as a GVariant text: "('xclock', 'xclock', true, ...)". The strings and booleans in order.
QStringList values(const QByteArray& reply) {
    static const QRegularExpression value(QStringLiteral("'((?:[^'\\\\]|\\\\.)*)'|\\b(true|false)\\b"));
    QStringList found;
    for (auto match = value.globalMatch(QString::fromUtf8(reply)); match.hasNext();) {
        const auto next = match.next();
        found << (next.capturedLength(1) > 0 || next.captured(2).isEmpty() ? next.captured(1) : next.captured(2));
    }
    return found;
}

}  // namespace

GnomeDesktop::GnomeDesktop() : app_(home_.logFilePath()) {
    shell_.setProcessChannelMode(QProcess::MergedChannels);
}

GnomeDesktop::~GnomeDesktop() {
    stop();
}

std::optional<QString> GnomeDesktop::missingPrograms() {
    return plumloft::testing::missingPrograms({QStringLiteral("gnome-shell"), QStringLiteral("dbus-daemon"),
                                               QStringLiteral("gdbus"), QStringLiteral("gsettings"), QStringLiteral("Xwayland"),
                                               QStringLiteral("runuser")});
}

QProcessEnvironment GnomeDesktop::sessionEnvironment() const {
    QProcessEnvironment environment = rig_.environment(shellHome_);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + rig_.runtimeFile(QStringLiteral("bus")));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + rig_.runtimeFile(QStringLiteral("system_bus_socket")));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    return environment;
}

QStringList GnomeDesktop::asShellUser(const QProcessEnvironment& environment, const QString& program,
                                      const QStringList& arguments) const {
    // A fixed environment, as a session gives its programs; runuser would keep parts of this process's.
    QStringList command{QStringLiteral("env"), QStringLiteral("-i")};
    command << environment.toStringList() << program << arguments;
    if (rig_.asRoot()) {
        command =
            QStringList{QStringLiteral("runuser"), QStringLiteral("-u"), CompositorRig::kUser, QStringLiteral("--")} + command;
    }
    return command;
}

bool GnomeDesktop::startBus(QProcess& bus, const QString& address, QString* error) {
    const QStringList command =
        asShellUser(sessionEnvironment(), QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=unix:path=") + address});
    bus.start(command.first(), command.mid(1));
    if (!bus.waitForStarted(kDeadlineMs) ||
        !waitFor([&] { return QFileInfo::exists(address) || bus.state() == QProcess::NotRunning; }, kDeadlineMs) ||
        !QFileInfo::exists(address)) {
        *error = QStringLiteral("dbus-daemon did not come up at ") + address;
        return false;
    }
    return true;
}

bool GnomeDesktop::start(QString* error) {
    if (auto missing = missingPrograms()) {
        *error = *missing;
        return false;
    }
    if (!rig_.prepare(error)) {
        return false;
    }
    shellHome_ = rig_.runtimeFile(QStringLiteral("home"));
    const QString extensions = shellHome_ + QStringLiteral("/.local/share/gnome-shell/extensions");
    QDir().mkpath(extensions);
    // No "screen lock is off" banner: there is no display manager.
    writeFile(shellHome_ + QStringLiteral("/.local/share/gnome-shell/lock-warning-shown"), {});
    const QString product = binaryDir() + QStringLiteral("/Resources/gnome-shell-extension/legacy/plumloft@plumloft.app");
    const QString helper = sourceDir() + QStringLiteral("/tools/gnome-rig-helper/rig-helper@plumloft.test");
    if (!QFileInfo::exists(product + QStringLiteral("/extension.js")) ||
        !run(QStringLiteral("cp"), {QStringLiteral("-r"), product, helper, extensions})) {
        *error = QStringLiteral("the extensions cannot be installed from ") + product;
        return false;
    }
    if (!rig_.handRuntimeToUser(error)) {
        return false;
    }
    if (!startBus(systemBus_, rig_.runtimeFile(QStringLiteral("system_bus_socket")), error) ||
        !startBus(sessionBus_, rig_.runtimeFile(QStringLiteral("bus")), error)) {
        return false;
    }
    // As a user who enabled the extension and logged in again.
    const QStringList settings[] = {
        {QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions"),
         QStringLiteral("['plumloft@plumloft.app', 'rig-helper@plumloft.test']")},
        {QStringLiteral("org.gnome.shell"), QStringLiteral("disable-user-extensions"), QStringLiteral("false")},
        {QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), QStringLiteral("false")},
        {QStringLiteral("org.gnome.shell"), QStringLiteral("welcome-dialog-last-shown-version"), QStringLiteral("999")},
    };
    for (const QStringList& setting : settings) {
        const QStringList command =
            asShellUser(sessionEnvironment(), QStringLiteral("gsettings"), QStringList{QStringLiteral("set")} + setting);
        if (!run(command.first(), command.mid(1))) {
            *error = QStringLiteral("gsettings cannot set ") + setting.join(QLatin1Char(' '));
            return false;
        }
    }
    QProcessEnvironment environment = sessionEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const QStringList command = asShellUser(environment, QStringLiteral("gnome-shell"),
                                            {QStringLiteral("--headless"), QStringLiteral("--wayland"),
                                             QStringLiteral("--virtual-monitor"), QStringLiteral("1280x800")});
    shell_.start(command.first(), command.mid(1));
    if (!shell_.waitForStarted(kDeadlineMs)) {
        *error = QStringLiteral("gnome-shell did not start");
        return false;
    }
    const auto answering = [&] {
        return call(kBridge, QStringLiteral("/app/plumloft/ShellBridge"),
                    QStringLiteral("app.plumloft.ShellBridge1.GetVersion")) &&
               focused().has_value();
    };
    if (!waitFor([&] { return answering() || shell_.state() == QProcess::NotRunning; }, 2 * kDeadlineMs, 100) || !answering()) {
        *error = QStringLiteral("the Shell's extensions did not answer: ") + shellLog().right(3000);
        return false;
    }
    return true;
}

QString GnomeDesktop::shellLog() const {
    const_cast<GnomeDesktop*>(this)->shellOutput_ += const_cast<QProcess&>(shell_).readAll();
    return QString::fromLocal8Bit(shellOutput_);
}

void GnomeDesktop::stop() {
    endApplication();
    rig_.end({&shell_, &sessionBus_, &systemBus_});
}

bool GnomeDesktop::startApplication(const QStringList& arguments, const QByteArray& readyLine) {
    endApplication();
    QProcessEnvironment environment = sessionEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "PLUMLOFT_BINARY_DIR", "PLUMLOFT_SOURCE_DIR", "TZ"}) {
        if (qEnvironmentVariableIsSet(name)) {
            environment.insert(QLatin1String(name), qEnvironmentVariable(name));
        }
    }
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("PATH"),
                       CompositorRig::withoutServiceManager(home_.path()) + QStringLiteral(":/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("PLUMLOFT_WEBSOCKET_PORT"), QStringLiteral("0"));
    if (rig_.asRoot()) {
        // The application runs as the Shell's user, whose PlumLoft alone the extension serves.
        run(QStringLiteral("chown"), {QStringLiteral("-R"), CompositorRig::kUser, home_.path()});
    }
    return app_.start(asShellUser(environment, binaryDir() + QStringLiteral("/bin/plumloft"), arguments), {}, readyLine,
                      rig_.asRoot());
}

QByteArray GnomeDesktop::log() const {
    return app_.log();
}

bool GnomeDesktop::waitForLog(const QByteArray& text, int milliseconds) {
    return app_.waitForLog(text, milliseconds);
}

bool GnomeDesktop::endApplication() {
    return app_.end();
}

QProcess* GnomeDesktop::startClient(const QString& program, const QStringList& arguments) {
    return rig_.startClient(asShellUser(sessionEnvironment(), program, arguments), {});
}

std::optional<QByteArray> GnomeDesktop::gdbus(const QStringList& arguments) {
    const QStringList command = asShellUser(sessionEnvironment(), QStringLiteral("gdbus"), arguments);
    return run(command.first(), command.mid(1));
}

std::optional<QByteArray> GnomeDesktop::call(const QString& destination, const QString& path, const QString& method,
                                             const QStringList& arguments, QByteArray* error) {
    return runOnBus(QStringLiteral("gdbus"),
                    QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), destination,
                                QStringLiteral("--object-path"), path, QStringLiteral("--method"), method} +
                        arguments,
                    error);
}

std::optional<QByteArray> GnomeDesktop::send(const QStringList& arguments, QByteArray* error) {
    return runOnBus(QStringLiteral("dbus-send"),
                    QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply")} + arguments, error);
}

std::optional<QByteArray> GnomeDesktop::runOnBus(const QString& program, const QStringList& arguments, QByteArray* error) {
    const QStringList command = asShellUser(sessionEnvironment(), program, arguments);
    QProcess process;
    process.start(command.first(), command.mid(1));
    if (!process.waitForFinished(kDeadlineMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitCode() != 0) {
        if (error) {
            *error = process.readAllStandardError();
        }
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

std::optional<ShellFocus> GnomeDesktop::focused() {
    const auto reply = call(kHelper, kHelperPath, QStringLiteral("org.plumloft.test.RigHelper.Focused"));
    if (!reply) {
        return std::nullopt;
    }
    const QStringList parts = values(*reply);
    if (parts.size() != 5) {
        return std::nullopt;
    }
    return ShellFocus{parts[0], parts[1], parts[2] == QLatin1String("true"), parts[3] == QLatin1String("true"),
                      parts[4] == QLatin1String("true")};
}

bool GnomeDesktop::waitForFocused(const QString& wmClass, int milliseconds) {
    return waitFor(
        [&] {
            const auto focus = focused();
            return focus && focus->wmClass.compare(wmClass, Qt::CaseInsensitive) == 0;
        },
        milliseconds, 50);
}

std::vector<ShellWindowState> GnomeDesktop::windows() {
    std::vector<ShellWindowState> found;
    const auto reply = call(kHelper, kHelperPath, QStringLiteral("org.plumloft.test.RigHelper.Windows"));
    if (!reply) {
        return found;
    }
    const QStringList parts = values(*reply);
    for (qsizetype i = 0; i + 3 < parts.size(); i += 4) {
        found.push_back({parts[i], parts[i + 1], parts[i + 2] == QLatin1String("true"), parts[i + 3] == QLatin1String("true")});
    }
    return found;
}

bool GnomeDesktop::activate(const QString& wmClass) {
    const auto reply = call(kHelper, kHelperPath, QStringLiteral("org.plumloft.test.RigHelper.ActivateByClass"), {wmClass});
    return reply && reply->contains("true");
}

bool GnomeDesktop::keep(const QString& name) {
    // The Shell's user writes the picture where it may; it is copied to the test program's screenshots.
    const QString shot = rig_.runtimeFile(name + QStringLiteral(".png"));
    const auto reply = call(kHelper, kHelperPath, QStringLiteral("org.plumloft.test.RigHelper.Screenshot"), {shot});
    if (!reply || !reply->contains("true")) {
        return false;
    }
    QDir().mkpath(shotsFolder());
    const QString kept = QDir(shotsFolder()).filePath(name + QStringLiteral(".png"));
    QFile::remove(kept);
    return QFile::copy(shot, kept);
}

}  // namespace plumloft::testing
