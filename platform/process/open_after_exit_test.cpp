#include "platform/process/open_after_exit.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/foundation/testing/wait_for.h"

namespace plumloft {
namespace {

// A program that notes that it ran, in a path with a blank and a quote, which the shell must not interpret.
QString writeMarkerProgram(const QTemporaryDir& dir, const QString& marker) {
    const QString path = dir.filePath(QStringLiteral("it's a program"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\necho \"$PLUMLOFT_OPENER_PID\" > '" + marker + ".part' && mv '" + marker + ".part' '" + marker + "'\n")
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The process whose end is waited for, in the test's place.
struct OldProcess {
    OldProcess() {
        process.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        process.waitForStarted();
        pid = process.processId();
    }
    void end() {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    qint64 pid = 0;
};

TEST(OpenAfterExitTest, StartsTheProgramOnlyOnceTheOldProcessHasEnded) {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString program = writeMarkerProgram(dir, marker);
    OldProcess old;
    ASSERT_GT(old.pid, 0);
    const qint64 oldPid = old.pid;

    ASSERT_TRUE(openAfterExit(program, oldPid, 10).succeeded());
    testing::runEventsFor(700);
    EXPECT_FALSE(QFile::exists(marker)) << "started while the old process still ran";

    old.end();
    ASSERT_TRUE(testing::waitFor([&] { return QFile::exists(marker); }, 20000));
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll().trimmed().toLongLong(), oldPid) << "the new program learns who opened it";
}

TEST(OpenAfterExitTest, GivesUpWaitingAfterTheLimit) {
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString program = writeMarkerProgram(dir, marker);
    OldProcess old;
    ASSERT_GT(old.pid, 0);

    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(openAfterExit(program, old.pid, 0.5).succeeded());
    ASSERT_TRUE(testing::waitFor([&] { return QFile::exists(marker); }, 20000));
    EXPECT_GE(elapsed.elapsed(), 400);
    old.end();

    // A process that is already gone is not waited for.
    QFile::remove(marker);
    elapsed.restart();
    ASSERT_TRUE(openAfterExit(program, old.pid, 10).succeeded());
    ASSERT_TRUE(testing::waitFor([&] { return QFile::exists(marker); }, 20000));
    EXPECT_LT(elapsed.elapsed(), 8000) << "waited for the limit of 10 s";
}

}  // namespace
}  // namespace plumloft
