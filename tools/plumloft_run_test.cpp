// Starts the real `plumloft` in a home of its own, without a display or a session bus and with a systemctl that
// refuses everything (so the user's service manager is never touched), and stops it the way a desktop does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using testing::TemporaryHome;

// The wall clock as the log writes it, so that moments from the log and from here compare as text.
QString logTime() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Stands for a message bus at a socket of its own: notes when the first program connects and closes every
// connection at once, so the program learns there is no bus and goes on without it.
class BusStandIn {
public:
    explicit BusStandIn(const QString& path) : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        std::memcpy(address.sun_path, name.constData(), std::min<size_t>(name.size(), sizeof address.sun_path - 1));
        listening_ =
            fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && ::listen(fd_, 8) == 0;
        // Accepted at once on a thread of its own, so the moment noted is the moment of the connection.
        thread_ = std::thread([this] {
            pollfd watched{fd_, POLLIN, 0};
            while (!stop_ && listening_) {
                if (::poll(&watched, 1, 20) <= 0) {
                    continue;
                }
                const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0) {
                    continue;
                }
                {
                    std::lock_guard lock(mutex_);
                    if (firstConnection_.isEmpty()) {
                        firstConnection_ = logTime();
                    }
                }
                ::close(connection);
            }
        });
    }
    ~BusStandIn() {
        stop_ = true;
        thread_.join();
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    BusStandIn(const BusStandIn&) = delete;
    BusStandIn& operator=(const BusStandIn&) = delete;

    bool listening() const { return listening_; }
    // Empty until a program connected.
    QString firstConnection() const {
        std::lock_guard lock(mutex_);
        return firstConnection_;
    }

private:
    int fd_;
    bool listening_ = false;
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    QString firstConnection_;
    std::thread thread_;
};

// The programs the application may run, each replaced by a script that notes when it ran and what it was asked,
// then refuses.
const char* const kStandInPrograms[] = {"systemctl", "coredumpctl", "xdg-open", "dbus-launch"};

class PlumLoftRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString bin = home_.path() + QStringLiteral("/bin");
        const QByteArray script = "#!/bin/sh\necho \"$(date '+%Y-%m-%d %H:%M:%S.%3N') $(basename \"$0\") $*\" >> '" +
                                  ranFilePath().toLocal8Bit() + "'\nexit 1\n";
        for (const char* program : kStandInPrograms) {
            const QString path = bin + QLatin1Char('/') + QString::fromLatin1(program);
            ASSERT_TRUE(testing::writeFile(path, script));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM"}) {
            environment.remove(QString::fromLatin1(variable));
        }
        environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        app_.setProcessEnvironment(environment);
    }

    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            app_.kill();
            app_.waitForFinished(5000);
        }
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAllStandardError().constData(),
                         testing::readFile(home_.logFilePath()).constData());
        }
    }

    // Waits, while the program runs, until its log holds `text`.
    bool waitForLog(const QByteArray& text, int milliseconds) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!testing::readFile(home_.logFilePath()).contains(text)) {
            if (elapsed.elapsed() > milliseconds || app_.waitForFinished(100)) {
                return false;
            }
        }
        return true;
    }

    // Whether the program has its own SIGTERM handler in place yet (it is installed late in start-up).
    bool catchesSigterm() const {
        for (const QByteArray& line : testing::readFile(QStringLiteral("/proc/%1/status").arg(app_.processId())).split('\n')) {
            if (line.startsWith("SigCgt:")) {
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
            }
        }
        return false;
    }

    void expectNothingTalksToAnotherProgramBeforeTheFirstWindow();

    // One line a program run: the moment as the log writes it, the program, its arguments.
    QString ranFilePath() const { return home_.path() + QStringLiteral("/ran"); }

    TemporaryHome home_;
    QProcess app_;
};

TEST_F(PlumLoftRunTest, LogsItsStartInTheGroupContainerAndQuitsCleanlyOnSigterm) {
    sharedDefaults().setBool(QStringLiteral("disableQuit"), false);
    ASSERT_TRUE(sharedDefaults().synchronize());
    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("App initialization completed\n", 60000));

    const QString log = QString::fromUtf8(testing::readFile(home_.logFilePath()));
    static const QRegularExpression line(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \{ APP\} App initialization completed$)"),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(line.match(log).hasMatch());

    QElapsedTimer elapsed;
    elapsed.start();
    while (!catchesSigterm() && elapsed.elapsed() < 30000 && !app_.waitForFinished(50)) {
    }
    ASSERT_TRUE(catchesSigterm());
    ASSERT_EQ(::kill(static_cast<pid_t>(app_.processId()), SIGTERM), 0);
    ASSERT_TRUE(app_.waitForFinished(30000));
    EXPECT_EQ(app_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app_.exitCode(), 0);
    EXPECT_THAT(testing::readFile(home_.logFilePath()).toStdString(), ::testing::HasSubstr("{ APP} Application will terminate\n"))
        << "the log is flushed before the program ends";
    EXPECT_THAT(app_.readAllStandardOutput().toStdString(), ::testing::HasSubstr("\nApp initialization completed\n"))
        << "every logged message is echoed on standard output";
}

// Quit protection is on for a new user while no remote configuration says otherwise: another program's SIGTERM is
// refused and PlumLoft keeps running; an interrupt at the terminal still ends it.
TEST_F(PlumLoftRunTest, QuitProtectionRefusesSigtermButNotTheTerminalsInterrupt) {
    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("Application did finish launching\n", 60000));
    QElapsedTimer elapsed;
    elapsed.start();
    while (!catchesSigterm() && elapsed.elapsed() < 30000 && !app_.waitForFinished(50)) {
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(app_.processId()), SIGTERM), 0);
    ASSERT_TRUE(waitForLog("Application termination blocked because disableQuit is enabled\n", 30000));
    EXPECT_FALSE(app_.waitForFinished(1000)) << "it kept running";
    ASSERT_EQ(::kill(static_cast<pid_t>(app_.processId()), SIGINT), 0);
    ASSERT_TRUE(app_.waitForFinished(30000));
    EXPECT_EQ(app_.exitCode(), 0);
    const QByteArray log = testing::readFile(home_.logFilePath());
    EXPECT_TRUE(log.contains("Application termination allowed: interrupted at the terminal\n")) << log.constData();
    EXPECT_TRUE(log.contains("Application will terminate\n"));
}

// A gallery request it cannot follow (a title no page has, or none) ends at once with an error and a non-zero code,
// rather than opening something else or starting the application; an unknown title lists the titles there are.
TEST_F(PlumLoftRunTest, AGalleryPageItCannotOpenEndsWithAnError) {
    struct Case {
        QStringList arguments;
        std::vector<QByteArray> said;
    };
    const Case cases[] = {
        {{QStringLiteral("--gallery-page"), QStringLiteral("No such page")},
         {"no page titled \"No such page\"", "Screen menu", "\n  Lock: prompts\n", "\n  Kivo set-up: placement\n"}},
        {{QStringLiteral("--gallery"), QStringLiteral("--gallery-page")}, {"--gallery-page needs the title of a page"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), c.arguments);
        ASSERT_TRUE(app_.waitForFinished(60000));
        EXPECT_EQ(app_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app_.exitCode(), 2);
        const QByteArray said = app_.readAllStandardError();
        for (const QByteArray& part : c.said) {
            EXPECT_TRUE(said.contains(part)) << part.constData() << " not in:\n" << said.constData();
        }
        EXPECT_FALSE(testing::readFile(home_.logFilePath()).contains("App initialization")) << "the application started";
    }
}

// Nothing a start does talks to another program before its first window is on the screen: both buses are the
// test's own sockets and every program it may run a script that notes the moment, and each moment must come at
// or after the log's "First window shown". What follows the window (the notification server on the session bus,
// the relaunch helper's registration through systemctl) must reach them, or the stand-ins would prove nothing.
void PlumLoftRunTest::expectNothingTalksToAnotherProgramBeforeTheFirstWindow() {
    const BusStandIn systemBus(home_.path() + QStringLiteral("/system_bus"));
    const BusStandIn sessionBus(home_.path() + QStringLiteral("/session_bus"));
    const std::pair<const char*, const BusStandIn*> buses[] = {{"the system bus", &systemBus}, {"the session bus", &sessionBus}};
    ASSERT_TRUE(systemBus.listening() && sessionBus.listening());
    QProcessEnvironment environment = app_.processEnvironment();
    for (const auto& [variable, socket] :
         {std::pair{"DBUS_SYSTEM_BUS_ADDRESS", "/system_bus"}, {"DBUS_SESSION_BUS_ADDRESS", "/session_bus"}}) {
        environment.insert(QString::fromLatin1(variable),
                           QStringLiteral("unix:path=") + home_.path() + QString::fromLatin1(socket));
    }
    app_.setProcessEnvironment(environment);
    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("{ APP} First window shown\n", 60000));
    const auto allReached = [&] {
        return std::all_of(std::begin(buses), std::end(buses),
                           [](const auto& bus) { return !bus.second->firstConnection().isEmpty(); }) &&
               testing::readFile(ranFilePath()).contains(" systemctl ");
    };
    QElapsedTimer elapsed;
    elapsed.start();
    while (!allReached() && elapsed.elapsed() < 30000 && !app_.waitForFinished(50)) {
    }

    static const QRegularExpression shown(QStringLiteral(R"(^(\S+ \S+) \{ APP\} First window shown$)"),
                                          QRegularExpression::MultilineOption);
    const QString windowShown = shown.match(QString::fromUtf8(testing::readFile(home_.logFilePath()))).captured(1);
    ASSERT_FALSE(windowShown.isEmpty());
    for (const auto& [name, bus] : buses) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(bus->firstConnection().isEmpty()) << "never reached";
        EXPECT_GE(bus->firstConnection(), windowShown) << "reached before the first window";
    }
    const QStringList ran = QString::fromUtf8(testing::readFile(ranFilePath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(ran.filter(QStringLiteral(" systemctl ")).isEmpty()) << "systemctl was never run";
    for (const QString& line : ran) {
        EXPECT_GE(line.left(windowShown.size()), windowShown) << "ran before the first window: " << line.toStdString();
    }
}

TEST_F(PlumLoftRunTest, NothingTalksToAnotherProgramBeforeTheFirstWindowIsShown) {
    expectNothingTalksToAnotherProgramBeforeTheFirstWindow();
}

// Another program on the browsers' port makes the start tell the user so, which goes to the notification server:
// that waits for the first window too.
TEST_F(PlumLoftRunTest, NothingTalksToAnotherProgramBeforeTheFirstWindowWhileThePortIsTaken) {
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(taken, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53412);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = ::bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(taken, 1) == 0;
    ASSERT_TRUE(bound || errno == EADDRINUSE) << std::strerror(errno);
    expectNothingTalksToAnotherProgramBeforeTheFirstWindow();
    EXPECT_TRUE(testing::readFile(home_.logFilePath()).contains("Websites are not being paused"));
    ::close(taken);
}

TEST_F(PlumLoftRunTest, ASecondLaunchHandsOverToTheRunningOneAndEnds) {
    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("App initialization completed\n", 60000));

    QProcess second;
    second.setProcessEnvironment(app_.processEnvironment());
    second.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QByteArray log = testing::readFile(home_.logFilePath());
    EXPECT_TRUE(log.contains("Already running; handed the reopen request to the running instance\n")) << log.constData();
    EXPECT_EQ(log.count("App initialization completed"), 1) << "the second launch started nothing";
    EXPECT_EQ(app_.state(), QProcess::Running);
}

// What a key binding in the desktop's own configuration runs: it reaches the running instance, which acts and
// answers, and says clearly when there is none.
TEST_F(PlumLoftRunTest, TheShowWindowCommandActsOnTheRunningInstanceOrSaysNoneRuns) {
    const QString program = testing::binaryDir() + QStringLiteral("/bin/plumloft");
    QProcess command;
    command.setProcessEnvironment(app_.processEnvironment());
    command.start(program, {QStringLiteral("--show-window")});
    ASSERT_TRUE(command.waitForFinished(30000));
    EXPECT_EQ(command.exitCode(), 1);
    EXPECT_THAT(command.readAllStandardError().toStdString(), ::testing::HasSubstr("PlumLoft is not running"));
    EXPECT_FALSE(QFile::exists(home_.logFilePath()) && testing::readFile(home_.logFilePath()).contains("App initialization"))
        << "the command started no instance";

    app_.start(program, {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("App initialization completed\n", 60000));
    QProcessEnvironment environment = app_.processEnvironment();
    environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-from-the-launcher"));
    command.setProcessEnvironment(environment);
    command.start(program, {QStringLiteral("--show-window")});
    ASSERT_TRUE(command.waitForFinished(30000));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().constData();
    EXPECT_TRUE(waitForLog("Command from the command line: show-window, done\n", 10000));
    EXPECT_TRUE(waitForLog("Opening settings window\n", 10000));
    EXPECT_EQ(app_.state(), QProcess::Running);
}

// A host manifest of ours as a browser reads it, naming `host`.
QByteArray hostManifest(const QString& host, bool chromium) {
    return (QStringLiteral("{\"name\": \"app.plumloft.bridge\", \"path\": \"%1\", \"type\": \"stdio\", ").arg(host) +
            (chromium ? QStringLiteral("\"allowed_origins\": [\"chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/\"]}")
                      : QStringLiteral("\"allowed_extensions\": [\"blocker@plumloft.app\"]}")))
        .toUtf8();
}

// What a purge cannot reach: the command removes PlumLoft's files from the home and nothing of the user's or of
// another installation that is still there, and says what it removed.
TEST_F(PlumLoftRunTest, UninstallUserFilesRemovesPlumLoftsFilesAndOnlyThose) {
    const QString config = home_.configHome();
    const QString thisHost = testing::binaryDir() + QStringLiteral("/bin/plumloft-native-host");
    struct File {
        QString path;
        QByteArray contents;
        bool removed;
        // What the command names when it removes the file: the file itself, or the folder it went with.
        QString named = {};
    };
    const std::vector<File> files = {
        {config + QStringLiteral("/autostart/plumloft.desktop"), "[Desktop Entry]\nExec=plumloft\n", true},
        {config + QStringLiteral("/systemd/user/com.quenbrook.plumloftapp.helper.service"), "[Service]\n", true},
        {config + QStringLiteral("/chromium/NativeMessagingHosts/app.plumloft.bridge.json"), hostManifest(thisHost, true), true},
        // A purged package's: its host is gone.
        {home_.path() + QStringLiteral("/.mozilla/native-messaging-hosts/app.plumloft.bridge.json"),
         hostManifest(QStringLiteral("/usr/libexec/plumloft-gone/plumloft-native-host"), false), true},
        {config + QStringLiteral("/PlumLoft/bridge-secret"), QByteArray(32, 'k'), true},
        {config + QStringLiteral("/PlumLoft/extension-presence/chromium-Default"), "{}", true,
         config + QStringLiteral("/PlumLoft/extension-presence")},
        // Another installation's, whose host is still there.
        {config + QStringLiteral("/google-chrome/NativeMessagingHosts/app.plumloft.bridge.json"),
         hostManifest(QStringLiteral("/bin/sh"), true), false},
        // The user's own, beside PlumLoft's.
        {config + QStringLiteral("/autostart/notes.desktop"), "[Desktop Entry]\nExec=notes\n", false},
        {config + QStringLiteral("/systemd/user/backup.service"), "[Service]\n", false},
        {config + QStringLiteral("/chromium/NativeMessagingHosts/com.example.notes.json"), "{}", false},
        {config + QStringLiteral("/PlumLoft/settings-of-the-user.plist"), "kept", false},
    };
    for (const File& file : files) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file.path).absolutePath()) && testing::writeFile(file.path, file.contents))
            << file.path.toStdString();
    }
    // A service manager that takes the unit's disabling and stopping.
    ASSERT_TRUE(testing::writeFile(home_.path() + QStringLiteral("/bin/systemctl"),
                                   "#!/bin/sh\necho \"systemctl $*\" >> '" + ranFilePath().toLocal8Bit() + "'\nexit 0\n"));

    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {QStringLiteral("--uninstall-user-files")});
    ASSERT_TRUE(app_.waitForFinished(30000));
    const std::string said = app_.readAllStandardOutput().toStdString();
    EXPECT_EQ(app_.exitCode(), 0) << said << app_.readAllStandardError().constData();
    for (const File& file : files) {
        EXPECT_EQ(QFileInfo::exists(file.path), !file.removed) << file.path.toStdString();
        const QString named = file.named.isEmpty() ? file.path : file.named;
        EXPECT_EQ(said.find(named.toStdString()) != std::string::npos, file.removed)
            << named.toStdString() << " in what it said:\n"
            << said;
    }
    EXPECT_THAT(testing::readFile(ranFilePath()).toStdString(),
                ::testing::HasSubstr("--user disable com.quenbrook.plumloftapp.helper.service"));

    // Run again, nothing of PlumLoft's is left to remove, and it says so.
    app_.start(testing::binaryDir() + QStringLiteral("/bin/plumloft"), {QStringLiteral("--uninstall-user-files")});
    ASSERT_TRUE(app_.waitForFinished(30000));
    EXPECT_EQ(app_.exitCode(), 0);
    EXPECT_THAT(app_.readAllStandardOutput().toStdString(), ::testing::HasSubstr("no files of its own"));
}

// A running PlumLoft would write its files again at once: the command leaves everything and says what to do.
TEST_F(PlumLoftRunTest, UninstallUserFilesWaitsUntilPlumLoftHasQuit) {
    const QString autostart = home_.configHome() + QStringLiteral("/autostart/plumloft.desktop");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(autostart).absolutePath()) && testing::writeFile(autostart, "[Desktop Entry]\n"));
    const QString program = testing::binaryDir() + QStringLiteral("/bin/plumloft");
    app_.start(program, {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("App initialization completed\n", 60000));

    QProcess command;
    command.setProcessEnvironment(app_.processEnvironment());
    command.start(program, {QStringLiteral("--uninstall-user-files")});
    ASSERT_TRUE(command.waitForFinished(30000));
    EXPECT_EQ(command.exitCode(), 1);
    EXPECT_THAT(command.readAllStandardError().toStdString(), ::testing::HasSubstr("PlumLoft is running"));
    EXPECT_TRUE(QFileInfo::exists(autostart));
    EXPECT_EQ(app_.state(), QProcess::Running);
}

}  // namespace
}  // namespace plumloft
