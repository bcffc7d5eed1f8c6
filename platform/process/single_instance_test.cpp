#include "platform/process/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <future>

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

// The command is sent from another thread, as from another process: the sender waits for the answer, which the
// primary gives on this thread's event loop.
SingleInstance::CommandResult sendFromAnotherThread(const QString& directory, SingleInstance::Command command,
                                                    const QString& token) {
    std::future<SingleInstance::CommandResult> result = std::async(std::launch::async, [&] {
        SingleInstance sender(directory);
        return sender.sendCommand(command, token);
    });
    testing::waitFor([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
    return result.get();
}

TEST_F(SingleInstanceTest, ACommandReachesTheRunningInstanceAndSaysWhetherItActed) {
    using Command = SingleInstance::Command;
    using Result = SingleInstance::CommandResult;
    SingleInstance first(directory());
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    std::vector<std::pair<Command, QString>> seen;
    bool acts = true;
    first.setCommandHandler([&](Command command, const QString& token) {
        seen.emplace_back(command, token);
        return acts;
    });

    const struct {
        Command command;
        QString token;
        bool acts;
        Result result;
        QString tokenSeen;
    } cases[] = {
        {Command::showWindow, QStringLiteral("sway-token_17"), true, Result::done, QStringLiteral("sway-token_17")},
        {Command::showWindow, QString(), true, Result::done, QString()},
        // What is not a token would break the line or smuggle words in: it is dropped, the command still runs.
        {Command::showWindow, QStringLiteral("two words"), true, Result::done, QString()},
        {Command::showWindow, QString(401, QLatin1Char('t')), true, Result::done, QString()},
        {Command::quit, QString(), true, Result::done, QString()},
        {Command::quit, QString(), false, Result::refused, QString()},
    };
    for (const auto& c : cases) {
        acts = c.acts;
        seen.clear();
        EXPECT_EQ(sendFromAnotherThread(directory(), c.command, c.token), c.result) << c.token.left(20).toStdString();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].first, c.command);
        EXPECT_EQ(seen[0].second, c.tokenSeen);
    }
    EXPECT_TRUE(requests_.empty()) << "a command is not a reopen request";
}

TEST_F(SingleInstanceTest, ACommandWithNoInstanceRunningSaysSo) {
    // Nothing there at all, and the socket file a crashed instance left behind.
    SingleInstance sender(directory());
    EXPECT_EQ(sender.sendCommand(SingleInstance::Command::showWindow), SingleInstance::CommandResult::notRunning);
    ASSERT_TRUE(testing::writeFile(directory() + QStringLiteral("/plumloft.socket"), ""));
    EXPECT_EQ(sender.sendCommand(SingleInstance::Command::showWindow), SingleInstance::CommandResult::notRunning);
}

TEST_F(SingleInstanceTest, AnUnknownCommandIsDroppedWithoutAnAnswer) {
    SingleInstance first(directory());
    becomePrimary(first);
    bool called = false;
    first.setCommandHandler([&](SingleInstance::Command, const QString&) { return called = true; });
    for (const QByteArray& junk :
         {QByteArray("command format-disk -\n"), QByteArray("command show-window\n"), QByteArray("command show-window a b\n")}) {
        QLocalSocket socket;
        socket.connectToServer(directory() + QStringLiteral("/plumloft.socket"));
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(junk);
        ASSERT_TRUE(socket.waitForBytesWritten(2000));
        ASSERT_TRUE(testing::waitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000)) << junk.constData();
        EXPECT_TRUE(socket.readAll().isEmpty()) << junk.constData();
    }
    EXPECT_FALSE(called);
    EXPECT_TRUE(requests_.empty());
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
