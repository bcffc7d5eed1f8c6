#include "platform/process/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QString directory() const { return home_.path() + QStringLiteral("/runtime"); }

    // Makes `instance` the primary and records every reopen request it is handed.
    void becomePrimary(SingleInstance& instance) {
        ASSERT_EQ(instance.claim(), SingleInstance::Role::primary);
        instance.setReopenHandler([this](std::optional<ProcessId> opener) { requests_.push_back(opener); });
    }

    testing::TemporaryHome home_;
    std::vector<std::optional<ProcessId>> requests_;
};

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsOpenerToTheRunningInstance) {
    SingleInstance first(directory());
    becomePrimary(first);

    for (const std::optional<ProcessId> opener : {std::optional<ProcessId>(4321), std::optional<ProcessId>()}) {
        SingleInstance later(directory());
        ASSERT_EQ(later.claim(), SingleInstance::Role::secondary);
        EXPECT_TRUE(later.sendReopenRequest(opener));
    }
    ASSERT_TRUE(testing::waitFor([&] { return requests_.size() == 2; }));
    EXPECT_EQ(requests_[0], std::optional<ProcessId>(4321));
    EXPECT_EQ(requests_[1], std::nullopt) << "launched by the user, not by a program of ours";
}

TEST_F(SingleInstanceTest, WhatAnInstanceThatDiedLeftBehindDoesNotStopTheNextOne) {
    // A lock naming a process that has ended, and the socket file it left.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted(5000));
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(5000));
    QByteArray lock;
    {
        // A lock as this program writes it, then made to name the ended process.
        QLockFile sample(directory() + QStringLiteral("/sample.lock"));
        ASSERT_TRUE(sample.tryLock(0));
        lock = testing::readFile(directory() + QStringLiteral("/sample.lock"));
    }
    lock = QByteArray::number(endedPid) + lock.mid(lock.indexOf('\n'));
    ASSERT_TRUE(testing::writeFile(directory() + QStringLiteral("/plumloft.lock"), lock));
    ASSERT_TRUE(testing::writeFile(directory() + QStringLiteral("/plumloft.socket"), ""));

    SingleInstance next(directory());
    becomePrimary(next);
    SingleInstance later(directory());
    ASSERT_EQ(later.claim(), SingleInstance::Role::secondary);
    EXPECT_TRUE(later.sendReopenRequest(7));
    EXPECT_TRUE(testing::waitFor([&] { return requests_.size() == 1; }));
}

TEST_F(SingleInstanceTest, AnythingButAReopenRequestIsDropped) {
    SingleInstance first(directory());
    becomePrimary(first);
    for (const QByteArray& junk : {QByteArray("open 12\n"), QByteArray(200, 'x'), QByteArray("reopen 12")}) {
        QLocalSocket socket;
        socket.connectToServer(directory() + QStringLiteral("/plumloft.socket"));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(junk);
        ASSERT_TRUE(socket.waitForBytesWritten(2000));
        testing::runEventsFor(100);
        socket.abort();
    }
    testing::runEventsFor(100);
    EXPECT_TRUE(requests_.empty());

    SingleInstance later(directory());
    ASSERT_EQ(later.claim(), SingleInstance::Role::secondary);
    EXPECT_TRUE(later.sendReopenRequest(12));
    ASSERT_TRUE(testing::waitFor([&] { return requests_.size() == 1; })) << "still listening after the junk";
    testing::runEventsFor(100);
    EXPECT_EQ(requests_, std::vector<std::optional<ProcessId>>{12}) << "none of the junk counted as a request";
}

TEST_F(SingleInstanceTest, WithoutAUsableDirectoryTheAppRunsUnchecked) {
    SingleInstance instance(QStringLiteral("/proc/self/plumloft-nowhere"));
    EXPECT_EQ(instance.claim(), SingleInstance::Role::unavailable);
}

TEST_F(SingleInstanceTest, TheOpenerComesFromTheEnvironment) {
    const struct {
        const char* value;
        std::optional<ProcessId> opener;
    } cases[] = {{"812", 812}, {"", std::nullopt}, {"0", std::nullopt}, {"-5", std::nullopt}, {"12x", std::nullopt}};
    for (const auto& c : cases) {
        qputenv(Processes::kOpenerProcessIdVariable, c.value);
        EXPECT_EQ(SingleInstance::openerFromEnvironment(), c.opener) << c.value;
    }
    qunsetenv(Processes::kOpenerProcessIdVariable);
}

}  // namespace
}  // namespace plumloft
