// The host program as a browser runs it: arguments naming the caller, framed messages on stdin, replies on stdout,
// refusals on stderr.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>
#include <cstring>
#include <functional>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/native-messaging/bridge_secret.h"
#include "platform/native-messaging/extension_presence.h"
#include "platform/native-messaging/native_message_reader.h"

namespace plumloft {
namespace {

const QString kChromiumCaller = QStringLiteral("chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/");

struct HostRun {
    int exitCode = -1;
    std::vector<QJsonObject> replies;
    QString log;
};

QByteArray framed(const QByteArray& body) {
    const auto length = static_cast<uint32_t>(body.size());
    QByteArray bytes(4, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, 4);
    return bytes + body;
}

// Starts the host and writes `input`. With `whileOpen`, it waits for `repliesBeforeClose` replies and runs it
// while the pipe is still open; then it closes the host's stdin, as a browser going away does.
HostRun runHost(const QStringList& arguments, const QByteArray& input, size_t repliesBeforeClose = 0,
                const std::function<void()>& whileOpen = nullptr) {
    QProcess host;
    host.start(testing::binaryDir() + QStringLiteral("/bin/plumloft-native-host"), arguments);
    EXPECT_TRUE(host.waitForStarted(10000));
    host.write(input);
    host.waitForBytesWritten(10000);
    HostRun run;
    NativeMessageReader reader(kMaxOutgoingNativeMessage);
    const auto collect = [&] {
        reader.append(host.readAllStandardOutput());
        while (auto reply = reader.next()) {
            run.replies.push_back(*reply);
        }
    };
    while (run.replies.size() < repliesBeforeClose && host.waitForReadyRead(10000)) {
        collect();
    }
    if (whileOpen) {
        whileOpen();
    }
    host.closeWriteChannel();
    EXPECT_TRUE(host.waitForFinished(10000));
    run.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    run.log = QString::fromLocal8Bit(host.readAllStandardError());
    collect();
    return run;
}

TEST(NativeHostProgramTest, GivesTheSecretAndHoldsPresenceUntilTheBrowserCloses) {
    testing::TemporaryHome home;
    const auto secret = BridgeSecret::ensure(BridgeSecret::defaultPath());
    ASSERT_TRUE(secret.has_value());
    const QString dir = ExtensionPresenceRecords::defaultDirectory();

    const QByteArray input = framed(R"({"type":"getSecret"})") +
                             framed(R"({"type":"presence","profile":"3f2a9c1e-77","version":"1.1.0","handshake":true})");
    // The record is on disk once the host has answered, and for as long as the pipe stays open.
    const HostRun run =
        runHost({kChromiumCaller}, input, 2, [&] { EXPECT_EQ(ExtensionPresenceRecords::readLive(dir).size(), 1u); });
    EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
    ASSERT_EQ(run.replies.size(), 2u);
    EXPECT_EQ(run.replies[0].value("secret").toString(), QString::fromLatin1(secret->toHex()));
    EXPECT_EQ(run.replies[1].value("type").toString(), "presenceRecorded");
    EXPECT_TRUE(ExtensionPresenceRecords::readLive(dir).empty());
}

TEST(NativeHostProgramTest, BadInputEndsTheHostWithALogLine) {
    struct Case {
        const char* name;
        QStringList arguments;
        QByteArray input;
        const char* logged;
    };
    const QByteArray huge = framed(QByteArray(100 * 1024, ' '));
    const Case cases[] = {
        {"unknown extension origin",
         {"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/"},
         framed(R"({"type":"getSecret"})"),
         "refused: unknown extension origin"},
        {"unknown Firefox add-on",
         {"/x/app.plumloft.bridge.json", "evil@example.com"},
         framed(R"({"type":"getSecret"})"),
         "refused: unknown add-on"},
        {"no caller", {}, {}, "refused: started without a caller"},
        {"oversized message", {kChromiumCaller}, huge, "longer than"},
        {"malformed message", {kChromiumCaller}, framed("{nope"), "not a JSON object"},
        {"closed inside a message", {kChromiumCaller}, framed(R"({"type":"getSecret"})").left(10), "ended inside a message"},
        {"unknown message",
         {kChromiumCaller},
         framed(R"({"type":"navigate","url":"https://example.com/"})"),
         "unknown message type"},
    };
    for (const Case& c : cases) {
        testing::TemporaryHome home;
        const HostRun run = runHost(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_TRUE(run.replies.empty()) << c.name;
        EXPECT_TRUE(run.log.startsWith("plumloft-native-host: ")) << c.name << ": " << run.log.toStdString();
        EXPECT_TRUE(run.log.contains(QLatin1String(c.logged))) << c.name << ": " << run.log.toStdString();
    }
}

TEST(NativeHostProgramTest, EmptyInputIsAQuietEnd) {
    testing::TemporaryHome home;
    const HostRun run = runHost({kChromiumCaller}, {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.log.isEmpty()) << run.log.toStdString();
}

}  // namespace
}  // namespace plumloft
