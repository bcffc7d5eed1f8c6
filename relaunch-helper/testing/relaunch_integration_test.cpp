// Runs the real helper against a stand-in for the application in a temporary home, with the environment the
// helper's unit gives it, and kills, quits and session-ends the stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/process/processes_linux.h"
#include "platform/service-management/service_management_linux.h"
#include "relaunch-helper/app_delegate.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft {
namespace {

using ::testing::SizeIs;

// Undoes the quoting of one double-quoted word of a unit file, as systemd reads it.
QString unquote(const QString& word) {
    QString out;
    for (qsizetype i = 1; i + 1 < word.size(); ++i) {
        if (word[i] == QLatin1Char('\\') && i + 2 < word.size()) {
            ++i;
            out += word[i] == QLatin1Char('n') ? QStringLiteral("\n") : QString(word[i]);
        } else if (word[i] == QLatin1Char('%') && word[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
        } else {
            out += word[i];
        }
    }
    return out;
}

QStringList quotedWords(const QString& text) {
    QStringList words;
    static const QRegularExpression word(QStringLiteral(R"("(?:[^"\\]|\\.)*")"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        words << unquote(it.next().captured(0));
    }
    return words;
}

struct Launch {
    ProcessId pid = 0;
    bool background = false;
};

class RelaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::setMain(&loop_);
        const QString binaries = testing::binaryDir();
        // A name of its own, so that no other program (nor another run of this test) passes for it.
        standIn_ = home_.path() + QStringLiteral("/app/standin-") + QFileInfo(home_.path()).fileName();
        QDir().mkpath(home_.path() + QStringLiteral("/app"));
        ASSERT_TRUE(QFile::copy(binaries + QStringLiteral("/tests/lazarine_stand_in_app"), standIn_));
        launchesFile_ = home_.path() + QStringLiteral("/launches.txt");
        startHelperAsTheUnitWould(binaries + QStringLiteral("/bin/lazarine"));
    }

    void TearDown() override {
        // The helper first, so that it reopens nothing behind our back.
        helper_.kill();
        helper_.waitForFinished(5000);
        for (const Launch& launch : launches()) {
            ::kill(static_cast<pid_t>(launch.pid), SIGKILL);
        }
        if (HasFailure()) {
            std::fprintf(stderr, "helper said:\n%s\n", helper_.readAll().constData());
        }
        RunLoop::setMain(nullptr);
    }

    // Writes the unit as the application registers it, from the unit file that ships in Resources, and starts
    // its program with its environment on top of what the user's service manager provides.
    void startHelperAsTheUnitWould(const QString& lazarine) {
        const QString fakeSystemctl = home_.path() + QStringLiteral("/systemctl");
        ASSERT_TRUE(testing::writeFile(fakeSystemctl, "#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(fakeSystemctl, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        LinuxServiceManagement services(
            {standIn_, lazarine, testing::sourceDir() + QStringLiteral("/Resources"), home_.configHome(), home_.dataHome(),
             QStringLiteral("plumloft.desktop"), QStringLiteral("PlumLoft")},
            Systemctl(fakeSystemctl));
        ASSERT_EQ(services.agent(QString::fromLatin1(relaunch_suite::kHelperLabel)).registerService(), std::nullopt);
        const QByteArray unit =
            testing::readFile(home_.configHome() + QStringLiteral("/systemd/user/com.quenbrook.plumloftapp.helper.service"));

        QString program;
        QProcessEnvironment environment;
        for (const QString& variable : {QStringLiteral("PATH"), QStringLiteral("HOME"), QStringLiteral("XDG_RUNTIME_DIR")}) {
            environment.insert(variable, qEnvironmentVariable(variable.toLatin1().constData()));
        }
        for (const QString& line : QString::fromUtf8(unit).split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("ExecStart="))) {
                program = quotedWords(line).value(0);
            } else if (line.startsWith(QStringLiteral("Environment="))) {
                for (const QString& assignment : quotedWords(line)) {
                    environment.insert(assignment.section(QLatin1Char('='), 0, 0), assignment.section(QLatin1Char('='), 1));
                }
            }
        }
        ASSERT_EQ(program, lazarine);
        ASSERT_EQ(environment.value(QStringLiteral("PLUMLOFT_MAIN_EXECUTABLE")), standIn_);
        ASSERT_EQ(environment.value(QStringLiteral("XDG_CONFIG_HOME")), home_.configHome());

        helper_.setProcessEnvironment(environment);
        helper_.setProcessChannelMode(QProcess::MergedChannels);
        helper_.start(program, {});
        ASSERT_TRUE(helper_.waitForStarted(5000));
    }

    std::vector<Launch> launches() const {
        std::vector<Launch> result;
        for (const QByteArray& line : testing::readFile(launchesFile_).split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 2) {
                result.push_back({fields[0].toLongLong(), fields[1] == "1"});
            }
        }
        return result;
    }
    std::optional<Launch> waitForLaunch(size_t count, int milliseconds) {
        if (!testing::waitFor([&] { return launches().size() >= count; }, milliseconds)) {
            return std::nullopt;
        }
        return launches().at(count - 1);
    }
    // The user starts the application.
    Launch startStandIn() {
        const size_t before = launches().size();
        const OpenResult opened = processes_.open(standIn_, true);
        EXPECT_TRUE(opened.succeeded()) << opened.error.toStdString();
        const std::optional<Launch> launch = waitForLaunch(before + 1, 10000);
        EXPECT_TRUE(launch.has_value());
        return launch.value_or(Launch{});
    }
    // The helper holds a pidfd on the process once it watches it: then its end is heard at once.
    bool helperWatches(ProcessId pid) const {
        const QString fdinfo = QStringLiteral("/proc/%1/fdinfo").arg(helper_.processId());
        for (const QString& entry : QDir(fdinfo).entryList(QDir::Files)) {
            if (testing::readFile(fdinfo + QLatin1Char('/') + entry).contains("\nPid:\t" + QByteArray::number(pid) + "\n")) {
                return true;
            }
        }
        return false;
    }
    void waitUntilHelperWatches(ProcessId pid) {
        // The backstop finds a running application within one interval.
        ASSERT_TRUE(testing::waitFor([&] { return helperWatches(pid); }, 15000)) << "the helper never watched " << pid;
    }
    bool standInEnded(ProcessId pid) const { return !processes_.process(pid) || !processes_.process(pid)->executablePath; }

    testing::TemporaryHome home_;
    QtRunLoop loop_;
    LinuxProcesses processes_;
    QProcess helper_;
    QString standIn_;
    QString launchesFile_;
};

// Waiting this long without a relaunch covers the termination event and two backstop ticks.
constexpr int kQuietPeriodMs = static_cast<int>((2 * lazarine::AppDelegate::kBackstopInterval + 1.0) * 1000);

TEST_F(RelaunchTest, KilledApplicationComesBackButNotAfterAQuitOrAtTheEndOfTheSession) {
    const Launch first = startStandIn();
    ASSERT_GT(first.pid, 0);
    EXPECT_FALSE(first.background);
    waitUntilHelperWatches(first.pid);

    // kill -9: back in the background within one backstop interval.
    QElapsedTimer sinceKill;
    sinceKill.start();
    ASSERT_EQ(::kill(static_cast<pid_t>(first.pid), SIGKILL), 0);
    const std::optional<Launch> relaunched = waitForLaunch(2, 30000);
    ASSERT_TRUE(relaunched.has_value()) << "not relaunched";
    EXPECT_LT(sinceKill.elapsed(), lazarine::AppDelegate::kBackstopInterval * 1000);
    EXPECT_NE(relaunched->pid, first.pid);
    EXPECT_TRUE(relaunched->background) << "the helper's stamp tells it to open no window";

    // A normal quit: it stays away.
    waitUntilHelperWatches(relaunched->pid);
    ASSERT_EQ(::kill(static_cast<pid_t>(relaunched->pid), SIGTERM), 0);
    ASSERT_TRUE(testing::waitFor([&] { return standInEnded(relaunched->pid); }, 10000));
    testing::runEventsFor(kQuietPeriodMs);
    EXPECT_THAT(launches(), SizeIs(2)) << "relaunched after a clean shutdown";

    // Quit at the end of the session: it stays away too.
    const Launch third = startStandIn();
    waitUntilHelperWatches(third.pid);
    ASSERT_EQ(::kill(static_cast<pid_t>(third.pid), SIGUSR1), 0);
    ASSERT_TRUE(testing::waitFor([&] { return standInEnded(third.pid); }, 10000));
    testing::runEventsFor(kQuietPeriodMs);
    EXPECT_THAT(launches(), SizeIs(3)) << "relaunched after the session ended";
    EXPECT_EQ(helper_.state(), QProcess::Running) << "the helper goes on running";
}

}  // namespace
}  // namespace plumloft
