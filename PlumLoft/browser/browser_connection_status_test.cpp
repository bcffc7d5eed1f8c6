#include "PlumLoft/browser/browser_connection_status.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

TEST(BrowserConnectionStatusTest, TheTextNamesTheProgramWhenItIsKnown) {
    EXPECT_EQ(BrowserConnectionStatus::portTakenText(53412, QStringLiteral("ssh")),
              QStringLiteral("Another program on this computer, ssh, is using port 53412, through which your browsers "
                             "reach PlumLoft. PlumLoft keeps trying and pauses websites again as soon as the port is free."));
    EXPECT_EQ(BrowserConnectionStatus::portTakenText(53412, std::nullopt),
              QStringLiteral("Another program on this computer is using port 53412, through which your browsers reach "
                             "PlumLoft. PlumLoft keeps trying and pauses websites again as soon as the port is free."));
}

// A /proc of its own: the socket tables and one process with a few descriptors.
class ProgramHoldingPortTest : public ::testing::Test {
protected:
    void table(const char* name, const QByteArray& line) {
        ASSERT_TRUE(testing::writeFile(root_.path() + QStringLiteral("/net/") + QLatin1String(name),
                                       QByteArrayLiteral("  sl  local_address rem_address   st tx_queue rx_queue tr "
                                                         "tm->when retrnsmt   uid  timeout inode\n") +
                                           line + '\n'));
    }
    void process(const char* pid, const char* comm, const QByteArray& socketLink) {
        const QString folder = root_.path() + QLatin1Char('/') + QLatin1String(pid);
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/fd")));
        ASSERT_TRUE(testing::writeFile(folder + QStringLiteral("/comm"), QByteArray(comm) + '\n'));
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), folder + QStringLiteral("/fd/0")));
        ASSERT_TRUE(QFile::link(QString::fromLatin1(socketLink), folder + QStringLiteral("/fd/7")));
    }

    QTemporaryDir root_;
};

TEST_F(ProgramHoldingPortTest, FindsTheOwnerOfThePortThroughItsSocket) {
    // 53412 is D0A4; the last column is the socket's inode.
    struct Case {
        const char* name;
        const char* tableName;
        QByteArray line;
        std::optional<QString> expected;
    };
    const QByteArray tail = " 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 4242";
    const std::vector<Case> cases = {
        {"listening on 127.0.0.1", "tcp", "   0: 0100007F:D0A4" + tail, QStringLiteral("firefox")},
        {"listening on every address", "tcp", "   0: 00000000:D0A4" + tail, QStringLiteral("firefox")},
        {"an outgoing connection's own port", "tcp",
         "   0: 0100007F:D0A4 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1000        0 4242",
         QStringLiteral("firefox")},
        {"IPv6, every address", "tcp6", "   0: 00000000000000000000000000000000:D0A4" + tail, QStringLiteral("firefox")},
        {"another port", "tcp", "   0: 0100007F:D0A5" + tail, std::nullopt},
        {"another address", "tcp", "   0: 0200007F:D0A4" + tail, std::nullopt},
        {"no inode (time-wait)", "tcp",
         "   0: 0100007F:D0A4 0100007F:1F90 06 00000000:00000000 03:00000000 00000000     0        0 0", std::nullopt},
    };
    process("123", "firefox", "socket:[4242]");
    process("124", "other", "socket:[99]");
    for (const Case& c : cases) {
        QFile::remove(root_.path() + QStringLiteral("/net/tcp"));
        QFile::remove(root_.path() + QStringLiteral("/net/tcp6"));
        table(c.tableName, c.line);
        EXPECT_EQ(programHoldingPort(53412, root_.path()), c.expected) << c.name;
    }
}

TEST_F(ProgramHoldingPortTest, AnOwnerThatCannotBeSeenIsNotNamed) {
    table("tcp", "   0: 0100007F:D0A4 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 4242");
    process("124", "other", "socket:[99]");
    EXPECT_EQ(programHoldingPort(53412, root_.path()), std::nullopt);
}

}  // namespace
}  // namespace plumloft
