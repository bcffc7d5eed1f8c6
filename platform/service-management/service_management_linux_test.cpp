#include "platform/service-management/service_management_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const QString kLabel = QStringLiteral("com.example.agent");

// A stand-in systemctl: it logs its arguments, and for each subcommand answers with the output, exit status
// and delay the test scripted in "<subcommand>.out", ".rc" and ".sleep".
class FakeSystemctl {
public:
    explicit FakeSystemctl(const QString& directory) : directory_(directory) {
        QDir().mkpath(directory_);
        const QString script = QStringLiteral(
                                   "#!/bin/sh\n"
                                   "dir='%1'\n"
                                   "printf '%s\\n' \"$*\" >> \"$dir/calls\"\n"
                                   "command=\"$2\"\n"
                                   "[ -f \"$dir/$command.sleep\" ] && sleep \"$(cat \"$dir/$command.sleep\")\"\n"
                                   "[ -f \"$dir/$command.out\" ] && cat \"$dir/$command.out\"\n"
                                   "[ -f \"$dir/$command.rc\" ] && exit \"$(cat \"$dir/$command.rc\")\"\n"
                                   "exit 0\n")
                                   .arg(directory_);
        testing::writeFile(program(), script.toUtf8());
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString program() const { return directory_ + QStringLiteral("/systemctl"); }
    void answer(const char* command, const QByteArray& output, int exitStatus = 0) const {
        testing::writeFile(directory_ + QLatin1Char('/') + QLatin1String(command) + QStringLiteral(".out"), output);
        testing::writeFile(directory_ + QLatin1Char('/') + QLatin1String(command) + QStringLiteral(".rc"),
                           QByteArray::number(exitStatus));
    }
    void hang(const char* command, int seconds) const {
        testing::writeFile(directory_ + QLatin1Char('/') + QLatin1String(command) + QStringLiteral(".sleep"),
                           QByteArray::number(seconds));
    }
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        for (const QByteArray& line : testing::readFile(directory_ + QStringLiteral("/calls")).split('\n')) {
            if (!line.isEmpty()) {
                lines.push_back(line.toStdString());
            }
        }
        return lines;
    }
    void clearCalls() const { QFile::remove(directory_ + QStringLiteral("/calls")); }

private:
    QString directory_;
};

class LinuxServiceManagementTest : public ::testing::Test {
protected:
    LinuxServiceManagementTest() : systemctl_(home_.path() + QStringLiteral("/fake-systemctl")) {
        RunLoop::setMain(&loop_);
        testing::writeFile(resources() + QLatin1Char('/') + kLabel + QStringLiteral(".service"),
                           "[Service]\nExecStart=@PROGRAM@\nEnvironment=@ENVIRONMENT@\n");
        systemctl_.answer("is-enabled", "enabled\n");
    }
    ~LinuxServiceManagementTest() override { RunLoop::setMain(nullptr); }

    QString resources() const { return home_.path() + QStringLiteral("/share/Resources"); }
    QString unitPath() const {
        return home_.configHome() + QStringLiteral("/systemd/user/") + kLabel + QStringLiteral(".service");
    }

    std::unique_ptr<LinuxServiceManagement> make(TimeInterval timeout = 5.0, QString program = QString()) {
        LinuxServiceManagement::Paths paths{
            home_.path() + QStringLiteral("/my apps/plumloft"),
            home_.path() + QStringLiteral("/my apps/100% $sure/lazarine"),
            resources(),
            home_.configHome(),
            home_.dataHome(),
            QStringLiteral("plumloft.desktop"),
            QStringLiteral("PlumLoft"),
        };
        return std::make_unique<LinuxServiceManagement>(paths,
                                                        Systemctl(program.isEmpty() ? systemctl_.program() : program, timeout));
    }

    testing::TemporaryHome home_;
    QtRunLoop loop_;
    FakeSystemctl systemctl_;
};

TEST_F(LinuxServiceManagementTest, RegisteringWritesTheUnitForThisCopyThenReloadsAndEnablesIt) {
    auto services = make();
    AppService& agent = services->agent(kLabel);
    ASSERT_EQ(agent.registerService(), std::nullopt);

    const QString expected =
        QStringLiteral(
            "[Service]\n"
            "ExecStart=\"%1/my apps/100%% $sure/lazarine\"\n"
            "Environment=\"PLUMLOFT_MAIN_EXECUTABLE=%1/my apps/plumloft\" \"XDG_CONFIG_HOME=%2\" \"XDG_DATA_HOME=%3\"\n")
            .arg(home_.path(), home_.configHome(), home_.dataHome());
    EXPECT_EQ(QString::fromUtf8(testing::readFile(unitPath())), expected);
    EXPECT_THAT(systemctl_.calls(), ElementsAre("--user daemon-reload", "--user enable com.example.agent.service"));
    EXPECT_EQ(agent.status(), ServiceStatus::enabled);
}

// systemd's own parser must find the program at an awkward path exactly where it is.
TEST_F(LinuxServiceManagementTest, SystemdReadsTheProgramPathOfTheWrittenUnitBack) {
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    testing::writeFile(resources() + QLatin1Char('/') + kLabel + QStringLiteral(".service"),
                       "[Unit]\nDescription=test\n[Service]\nExecStart=@PROGRAM@\nEnvironment=@ENVIRONMENT@\n");
    auto services = make();
    ASSERT_EQ(services->agent(kLabel).registerService(), std::nullopt);
    const QString program = home_.path() + QStringLiteral("/my apps/100% $sure/lazarine");
    ASSERT_TRUE(testing::writeFile(program, "#!/bin/sh\n"));

    auto verify = [&] {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(analyze, {QStringLiteral("verify"), unitPath()});
        process.waitForFinished(30000);
        return std::make_pair(process.exitCode(), QString::fromUtf8(process.readAll()));
    };
    const auto [refused, complaint] = verify();
    EXPECT_NE(refused, 0) << "a program that cannot run must be reported";
    EXPECT_THAT(complaint.toStdString(), HasSubstr(program.toStdString())) << "and named by its exact path";
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto [status, output] = verify();
    EXPECT_EQ(status, 0) << output.toStdString();
}

TEST_F(LinuxServiceManagementTest, StatusNeedsThisCopysUnitEnabledBySystemd) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        ServiceStatus expected;
    };
    const QString template_ = resources() + QLatin1Char('/') + kLabel + QStringLiteral(".service");
    const QByteArray templateText = testing::readFile(template_);
    const Case cases[] = {
        {"registered and enabled", [] {}, ServiceStatus::enabled},
        {"enabled for this boot only", [&] { systemctl_.answer("is-enabled", "enabled-runtime\n"); }, ServiceStatus::enabled},
        {"disabled", [&] { systemctl_.answer("is-enabled", "disabled\n", 1); }, ServiceStatus::notRegistered},
        {"unit file gone", [&] { QFile::remove(unitPath()); }, ServiceStatus::notRegistered},
        {"unit of another copy", [&] { testing::writeFile(unitPath(), "[Service]\nExecStart=/elsewhere/lazarine\n"); },
         ServiceStatus::notRegistered},
        {"no user manager answers", [&] { systemctl_.answer("is-enabled", "Failed to connect to bus: No medium found\n", 1); },
         ServiceStatus::notRegistered},
        {"template missing from the installation", [&] { QFile::remove(template_); }, ServiceStatus::notFound},
    };
    for (const Case& c : cases) {
        auto services = make();
        ASSERT_EQ(services->agent(kLabel).registerService(), std::nullopt) << c.name;
        c.arrange();
        EXPECT_EQ(services->agent(kLabel).status(), c.expected) << c.name;
        testing::writeFile(template_, templateText);
        systemctl_.answer("is-enabled", "enabled\n");
    }

    auto withoutSystemctl = make(5.0, home_.path() + QStringLiteral("/no/systemctl"));
    EXPECT_EQ(withoutSystemctl->agent(kLabel).status(), ServiceStatus::notFound) << "no systemd at all";
}

// What the application compares at every activation before it asks systemd anything: the unit and the links that
// enable it, read without running systemctl.
TEST_F(LinuxServiceManagementTest, LocalStateFollowsTheUnitAndItsEnablingLinksWithoutAskingSystemd) {
    auto services = make();
    AppService& agent = services->agent(kLabel);
    const auto none = agent.localState();
    ASSERT_TRUE(none);
    ASSERT_EQ(agent.registerService(), std::nullopt);
    const auto written = agent.localState();
    EXPECT_NE(written, none);
    systemctl_.clearCalls();
    EXPECT_EQ(agent.localState(), written) << "nothing changed";
    EXPECT_TRUE(systemctl_.calls().empty()) << "reading the local state ran systemctl";

    // What `systemctl --user enable` and `disable` do to the folder.
    const QString wants = QFileInfo(unitPath()).path() + QStringLiteral("/default.target.wants");
    ASSERT_TRUE(QDir().mkpath(wants));
    const QString link = wants + QLatin1Char('/') + kLabel + QStringLiteral(".service");
    ASSERT_TRUE(QFile::link(unitPath(), link));
    const auto enabled = agent.localState();
    EXPECT_NE(enabled, written);
    ASSERT_TRUE(QFile::remove(link));
    EXPECT_EQ(agent.localState(), written);
    ASSERT_TRUE(testing::writeFile(unitPath(), "[Service]\nExecStart=/elsewhere/lazarine\n"));
    EXPECT_NE(agent.localState(), written) << "another copy's unit";
}

TEST_F(LinuxServiceManagementTest, RegistrationFailsWithSystemctlsReasonAndStopsThere) {
    systemctl_.answer("daemon-reload", "Failed to connect to bus: No medium found\n", 1);
    auto services = make();
    const std::optional<ServiceError> error = services->agent(kLabel).registerService();
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(error->description.toStdString(), HasSubstr("daemon-reload failed: exit status 1: Failed to connect to bus"));
    EXPECT_THAT(systemctl_.calls(), ElementsAre("--user daemon-reload"));

    QFile::remove(resources() + QLatin1Char('/') + kLabel + QStringLiteral(".service"));
    const std::optional<ServiceError> missing = services->agent(kLabel).registerService();
    ASSERT_TRUE(missing.has_value());
    EXPECT_THAT(missing->description.toStdString(), HasSubstr("is missing"));
}

TEST_F(LinuxServiceManagementTest, UnregisteringDisablesStopsAndRemovesTheUnit) {
    auto services = make();
    AppService& agent = services->agent(kLabel);
    ASSERT_EQ(agent.registerService(), std::nullopt);
    systemctl_.clearCalls();

    ASSERT_EQ(agent.unregisterService(), std::nullopt);
    EXPECT_THAT(systemctl_.calls(), ElementsAre("--user disable com.example.agent.service",
                                                "--user stop com.example.agent.service", "--user daemon-reload"));
    EXPECT_FALSE(QFile::exists(unitPath()));

    // Asynchronously, with a disable that fails: the unit stays and the completion says why, on the main loop.
    ASSERT_EQ(agent.registerService(), std::nullopt);
    systemctl_.answer("disable", "Access denied\n", 1);
    std::optional<std::optional<ServiceError>> outcome;
    const Qt::HANDLE mainThread = QThread::currentThreadId();
    Qt::HANDLE completionThread = nullptr;
    agent.unregisterService([&](std::optional<ServiceError> error) {
        outcome = error;
        completionThread = QThread::currentThreadId();
    });
    ASSERT_TRUE(testing::waitFor([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->has_value());
    EXPECT_THAT((*outcome)->description.toStdString(), HasSubstr("Access denied"));
    EXPECT_EQ(completionThread, mainThread);
    EXPECT_TRUE(QFile::exists(unitPath()));
}

// A stop that fails matters only while the manager still runs the agent; without a user manager (stop cannot
// reach it) nothing runs, and the unit is unregistered all the same.
TEST_F(LinuxServiceManagementTest, UnregisteringFailsOnlyWhenTheAgentStillRuns) {
    struct Case {
        const char* name;
        QByteArray stopOutput;
        QByteArray isActive;
        int isActiveStatus;
        bool fails;
    };
    const Case cases[] = {
        {"stop refused, agent still running", "Job for com.example.agent.service canceled.\n", "active\n", 0, true},
        {"stop refused, agent still stopping", "Job for com.example.agent.service canceled.\n", "deactivating\n", 0, true},
        {"stop refused, agent not running", "Job for com.example.agent.service canceled.\n", "inactive\n", 3, false},
        {"no user manager", "Failed to connect to bus: No medium found\n", "Failed to connect to bus: No medium found\n", 1,
         false},
    };
    for (const Case& c : cases) {
        auto services = make();
        AppService& agent = services->agent(kLabel);
        ASSERT_EQ(agent.registerService(), std::nullopt) << c.name;
        systemctl_.answer("stop", c.stopOutput, 1);
        systemctl_.answer("is-active", c.isActive, c.isActiveStatus);
        const std::optional<ServiceError> error = agent.unregisterService();
        EXPECT_EQ(error.has_value(), c.fails) << c.name;
        if (error) {
            EXPECT_THAT(error->description.toStdString(), HasSubstr("stop failed: exit status 1: Job for")) << c.name;
        }
        EXPECT_FALSE(QFile::exists(unitPath())) << c.name << ": it does not start again at login";
    }
}

TEST_F(LinuxServiceManagementTest, HangingSystemctlIsCutOffAtTheTimeOut) {
    systemctl_.hang("is-enabled", 30);
    systemctl_.hang("daemon-reload", 30);
    auto services = make(0.3);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(services->agent(kLabel).status(), ServiceStatus::notRegistered);
    const std::optional<ServiceError> error = services->agent(kLabel).registerService();
    ASSERT_TRUE(error.has_value());
    EXPECT_THAT(error->description.toStdString(), HasSubstr("timed out"));
    EXPECT_LT(elapsed.elapsed(), 10000);
}

TEST_F(LinuxServiceManagementTest, KickstartRestartsTheUnitAndReportsExitAndOutput) {
    systemctl_.answer("restart", "Job failed. See journal.\n", 1);
    auto services = make();
    std::optional<std::pair<int, QString>> exit;
    ServiceManagement::StartedTask started =
        services->kickstart(kLabel, [&](int status, const QString& output) { exit = std::make_pair(status, output); });
    ASSERT_TRUE(started.task) << started.error.toStdString();
    ASSERT_TRUE(testing::waitFor([&] { return exit.has_value(); }));
    EXPECT_EQ(exit->first, 1);
    EXPECT_EQ(exit->second, QStringLiteral("Job failed. See journal.\n"));
    EXPECT_THAT(systemctl_.calls(), ElementsAre("--user restart com.example.agent.service"));

    // A command that hangs and is terminated reports nothing once its task is dropped.
    systemctl_.hang("restart", 30);
    bool lateExit = false;
    started = services->kickstart(kLabel, [&](int, const QString&) { lateExit = true; });
    ASSERT_TRUE(started.task);
    EXPECT_TRUE(started.task->isRunning());
    started.task->terminate();
    started.task.reset();
    testing::runEventsFor(300);
    EXPECT_FALSE(lateExit);

    auto withoutSystemctl = make(5.0, home_.path() + QStringLiteral("/no/systemctl"));
    const ServiceManagement::StartedTask failed = withoutSystemctl->kickstart(kLabel, [](int, const QString&) {});
    EXPECT_FALSE(failed.task);
    EXPECT_FALSE(failed.error.isEmpty());
}

TEST_F(LinuxServiceManagementTest, LoginItemIsAnAutostartEntryForThisCopy) {
    auto services = make();
    AppService& loginItem = services->mainApp();
    const QString entry = home_.configHome() + QStringLiteral("/autostart/plumloft.desktop");
    EXPECT_EQ(loginItem.status(), ServiceStatus::notRegistered);
    EXPECT_EQ(loginItem.unregisterService(), std::nullopt) << "nothing to remove is no failure";

    ASSERT_EQ(loginItem.registerService(), std::nullopt);
    const QByteArray written = testing::readFile(entry);
    EXPECT_THAT(written.toStdString(),
                HasSubstr("Exec=env PLUMLOFT_LAUNCHED_AT_LOGIN=1 \"" + home_.path().toStdString() + "/my apps/plumloft\"\n"));
    EXPECT_EQ(loginItem.status(), ServiceStatus::enabled);

    struct Case {
        const char* name;
        QByteArray content;
        ServiceStatus expected;
    };
    const Case cases[] = {
        {"switched off by the desktop", written + "Hidden=true\n", ServiceStatus::notRegistered},
        {"switched off the GNOME way",
         QByteArray(written).replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"),
         ServiceStatus::notRegistered},
        {"starts another copy", QByteArray(written).replace("/my apps/", "/other/"), ServiceStatus::notRegistered},
        {"key in another group does not count", written + "[Desktop Action x]\nHidden=true\n", ServiceStatus::enabled},
        {"an entry without the launch mark", QByteArray(written).replace("env PLUMLOFT_LAUNCHED_AT_LOGIN=1 ", ""),
         ServiceStatus::notRegistered},
    };
    for (const Case& c : cases) {
        testing::writeFile(entry, c.content);
        EXPECT_EQ(loginItem.status(), c.expected) << c.name;
    }

    ASSERT_EQ(loginItem.unregisterService(), std::nullopt);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_EQ(loginItem.status(), ServiceStatus::notRegistered);
}

}  // namespace
}  // namespace plumloft
