// Starts the real `plumloft` in a home of its own, without a display or a session bus and with a systemctl that
// refuses everything (so the user's service manager is never touched), and stops it the way a desktop does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <vector>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using testing::TemporaryHome;

class PlumLoftRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString bin = home_.path() + QStringLiteral("/bin");
        ASSERT_TRUE(testing::writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n"));
        QFile::setPermissions(bin + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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

}  // namespace
}  // namespace plumloft
