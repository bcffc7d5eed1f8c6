#include "platform/process/processes_linux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/foundation/clock.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft {
namespace {

using ::testing::Contains;
using ::testing::Not;

std::vector<ProcessId> pidsOf(const std::vector<RunningProcess>& processes) {
    std::vector<ProcessId> pids;
    for (const RunningProcess& process : processes) {
        pids.push_back(process.pid);
    }
    return pids;
}

// Runs copies of the idle program under names of their own, so that no other process shares them.
class LinuxProcessesTest : public ::testing::Test {
protected:
    LinuxProcessesTest() { RunLoop::setMain(&loop_); }
    ~LinuxProcessesTest() override {
        for (ProcessId pid : started_) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        RunLoop::setMain(nullptr);
    }

    QString copyOfIdleProgram(const QString& name) {
        const QString source = testing::binaryDir() + QStringLiteral("/tests/process_idle_program");
        const QString target = dir_.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
        return target;
    }

    ProcessId start(const QString& path) {
        const OpenResult result = processes_.open(path, false);
        EXPECT_TRUE(result.succeeded()) << result.error.toStdString();
        if (result.pid) {
            started_.push_back(*result.pid);
        }
        return result.pid.value_or(0);
    }

    QtRunLoop loop_;
    LinuxProcesses processes_;
    QTemporaryDir dir_;
    std::vector<ProcessId> started_;
};

TEST_F(LinuxProcessesTest, StartedProgramIsFoundByItsNameWithPathAndStartTime) {
    const QString path = copyOfIdleProgram(QStringLiteral("idle-found-by-name"));
    const Date before = SystemClock::instance().now();
    const ProcessId pid = start(path);
    const Date after = SystemClock::instance().now();
    ASSERT_GT(pid, 0);

    ASSERT_TRUE(testing::waitFor([&] { return !processes_.runningProcesses(QStringLiteral("idle-found-by-name")).empty(); }));
    const std::vector<RunningProcess> found = processes_.runningProcesses(QStringLiteral("idle-found-by-name"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, pid);
    EXPECT_EQ(found[0].executablePath, path);
    EXPECT_EQ(found[0].executableName(), QStringLiteral("idle-found-by-name"));
    ASSERT_TRUE(found[0].startTime.has_value());
    // Start times come in clock ticks; allow for their rounding.
    EXPECT_GE(*found[0].startTime, before - 0.05);
    EXPECT_LE(*found[0].startTime, after + 0.05);

    EXPECT_THAT(pidsOf(processes_.runningProcesses(QStringLiteral("idle-found"))), Not(Contains(pid)));
    EXPECT_EQ(processes_.probe(pid), ProcessProbe::alive);
    const std::optional<RunningProcess> byId = processes_.process(pid);
    ASSERT_TRUE(byId.has_value());
    EXPECT_EQ(byId->executablePath, path);
    EXPECT_EQ(byId->startTime, found[0].startTime);
}

TEST_F(LinuxProcessesTest, ProgramRemovedFromDiskStillCountsUnderItsName) {
    const QString path = copyOfIdleProgram(QStringLiteral("idle-replaced"));
    const ProcessId pid = start(path);
    ASSERT_TRUE(testing::waitFor([&] { return processes_.process(pid) && processes_.process(pid)->executablePath == path; }));
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_THAT(pidsOf(processes_.runningProcesses(QStringLiteral("idle-replaced"))), Contains(pid));
    EXPECT_EQ(processes_.process(pid)->executablePath, path);
}

TEST_F(LinuxProcessesTest, OpenHandsOverNoActivationTokenButNamesTheOpener) {
    const QString path = copyOfIdleProgram(QStringLiteral("idle-environment"));
    const QString report = dir_.path() + QStringLiteral("/environment.txt");
    qputenv("IDLE_PROGRAM_REPORT", QFile::encodeName(report));
    qputenv("DESKTOP_STARTUP_ID", "startup-token");
    qputenv("XDG_ACTIVATION_TOKEN", "activation-token");
    start(path);
    qunsetenv("IDLE_PROGRAM_REPORT");
    qunsetenv("DESKTOP_STARTUP_ID");
    qunsetenv("XDG_ACTIVATION_TOKEN");

    ASSERT_TRUE(testing::waitFor([&] { return QFile::exists(report); }));
    const QByteArray environment = testing::readFile(report);
    EXPECT_FALSE(environment.contains("DESKTOP_STARTUP_ID="));
    EXPECT_FALSE(environment.contains("XDG_ACTIVATION_TOKEN="));
    EXPECT_TRUE(environment.contains("\nPLUMLOFT_OPENER_PID=" + QByteArray::number(::getpid()) + "\n") ||
                environment.startsWith("PLUMLOFT_OPENER_PID=" + QByteArray::number(::getpid()) + "\n"));
}

TEST_F(LinuxProcessesTest, OpenReportsWhyAProgramCannotStart) {
    const QString notExecutable = dir_.path() + QStringLiteral("/plain-file");
    ASSERT_TRUE(testing::writeFile(notExecutable, "text"));
    for (const QString& path : {dir_.path() + QStringLiteral("/missing"), notExecutable}) {
        const OpenResult result = processes_.open(path, false);
        EXPECT_FALSE(result.succeeded()) << path.toStdString();
        EXPECT_FALSE(result.error.isEmpty()) << path.toStdString();
    }
}

TEST_F(LinuxProcessesTest, WatchFiresOnceWhenTheProcessEndsAndNotAfterItIsDropped) {
    const QString path = copyOfIdleProgram(QStringLiteral("idle-watched"));
    const ProcessId watched = start(path);
    const ProcessId dropped = start(path);
    int watchedEnded = 0;
    int droppedEnded = 0;
    std::unique_ptr<TerminationWatch> watch = processes_.watchTermination(watched, [&] { ++watchedEnded; });
    std::unique_ptr<TerminationWatch> droppedWatch = processes_.watchTermination(dropped, [&] { ++droppedEnded; });
    ASSERT_TRUE(watch && droppedWatch) << "pidfd is missing";

    QCoreApplication::processEvents();
    EXPECT_EQ(watchedEnded, 0);
    droppedWatch.reset();
    ::kill(static_cast<pid_t>(watched), SIGKILL);
    ::kill(static_cast<pid_t>(dropped), SIGKILL);

    ASSERT_TRUE(testing::waitFor([&] { return watchedEnded > 0; }));
    testing::runEventsFor(200);
    EXPECT_EQ(watchedEnded, 1);
    EXPECT_EQ(droppedEnded, 0);
    // An ended process is no longer listed, even while nobody has reaped it yet.
    EXPECT_THAT(pidsOf(processes_.runningProcesses(QStringLiteral("idle-watched"))), Not(Contains(watched)));
}

TEST_F(LinuxProcessesTest, WatchOfAProcessThatAlreadyEndedFiresAtOnce) {
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(child.waitForStarted(5000));
    const ProcessId pid = child.processId();
    ASSERT_TRUE(child.waitForFinished(5000));
    ASSERT_EQ(processes_.probe(pid), ProcessProbe::gone);
    int ended = 0;
    std::unique_ptr<TerminationWatch> watch = processes_.watchTermination(pid, [&] { ++ended; });
    ASSERT_TRUE(watch);
    EXPECT_TRUE(testing::waitFor([&] { return ended == 1; }));
}

TEST_F(LinuxProcessesTest, OwnProcessAndIdsThatNameNoProcess) {
    const std::optional<RunningProcess> self = processes_.process(processes_.currentProcessId());
    ASSERT_TRUE(self.has_value());
    EXPECT_EQ(self->executablePath, QCoreApplication::applicationFilePath());
    ASSERT_TRUE(self->startTime.has_value());
    EXPECT_LE(*self->startTime, SystemClock::instance().now());
    EXPECT_EQ(processes_.probe(processes_.currentProcessId()), ProcessProbe::alive);

    for (ProcessId pid : {ProcessId(0), ProcessId(-1), ProcessId(1) << 40, ProcessId(0x3ffffff0)}) {
        EXPECT_FALSE(processes_.process(pid).has_value()) << pid;
        EXPECT_EQ(processes_.probe(pid), ProcessProbe::gone) << pid;
    }
}

}  // namespace
}  // namespace plumloft
