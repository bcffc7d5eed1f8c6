#include "PlumLoft/browser/websocket_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <future>
#include <thread>

#include "PlumLoft/browser/testing/fake_site_blocker_engine.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/foundation/text_logger.h"
#include "platform/native-messaging/bridge_handshake.h"
#include "platform/native-messaging/bridge_secret.h"

namespace plumloft {
namespace {

using testing::WebSocketTestClient;

class WebSocketServerTest : public ::testing::Test {
protected:
    WebSocketServerTest() {
        server_.setEngine(&engine_);
        EXPECT_TRUE(server_.start());
        port_ = *server_.port();
    }
    void waitForSessions(size_t count) {
        ASSERT_TRUE(testing::waitFor([&] { return server_.sessionCount() == count; })) << server_.sessionCount();
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    NotificationCenter center_;
    testing::FakeSiteBlockerEngine engine_;
    WebSocketServer server_{0, center_};
    uint16_t port_ = 0;
};

TEST_F(WebSocketServerTest, OnlyTheWebSocketRouteUpgrades) {
    WebSocketTestClient::Options wrongPath;
    wrongPath.path = "/other";
    EXPECT_EQ(WebSocketTestClient::connect(port_, wrongPath).status, 404);
    WebSocketTestClient::Options withQuery;
    withQuery.path = "/websocket?v=1";
    EXPECT_EQ(WebSocketTestClient::connect(port_, withQuery).status, 101);
}

TEST_F(WebSocketServerTest, ASecondServerOnTheSamePortFailsToStart) {
    WebSocketServer second(port_, center_);
    EXPECT_FALSE(second.start());
    EXPECT_FALSE(second.port());
    EXPECT_TRUE(home_.readLog().contains("Server start error: "));
}

// The app starts browsers; one still running after the app quit must not hold the port or a page's connection.
TEST_F(WebSocketServerTest, ProgramsStartedMeanwhileKeepNeitherThePortNorConnections) {
    auto connection = WebSocketTestClient::connect(port_);
    ASSERT_TRUE(connection.client);
    waitForSessions(1);
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted());

    server_.stop();
    EXPECT_TRUE(connection.client->waitForClose()) << "the child holds the page's connection open";
    WebSocketServer restarted(port_, center_);
    EXPECT_TRUE(restarted.start()) << "the child holds the listening port";
    child.kill();
    child.waitForFinished();
}

TEST_F(WebSocketServerTest, OversizedMessagesCloseTheConnectionBinaryFramesAreIgnored) {
    auto connection = WebSocketTestClient::connect(port_);
    ASSERT_TRUE(connection.client);
    EXPECT_TRUE(connection.client->sendBinary("\x01\x02"));
    EXPECT_TRUE(connection.client->sendText(R"({"type":"getConfig","url":"https://a.example/"})"));
    EXPECT_EQ(connection.client->receive(), std::string(R"({"isAccessible":true,"url":"https://a.example/"})"));

    // Exactly at the limit is read; one byte more is not.
    const std::string message = R"({"type":"getConfig","url":"https://b.example/"})";
    const std::string atLimit = message + std::string(WebSocketServer::kMaxMessageBytes - message.size(), ' ');
    EXPECT_TRUE(connection.client->sendText(atLimit));
    EXPECT_EQ(connection.client->receive(), std::string(R"({"isAccessible":true,"url":"https://b.example/"})"));
    EXPECT_TRUE(connection.client->sendText(atLimit + " "));
    EXPECT_TRUE(connection.client->waitForClose());
    waitForSessions(0);
    EXPECT_TRUE(home_.readLog().contains("Closed a WebSocket connection whose message exceeded 64 KiB"));
}

TEST_F(WebSocketServerTest, DisconnectedPagesLeaveTheSessionList) {
    auto first = WebSocketTestClient::connect(port_);
    auto second = WebSocketTestClient::connect(port_);
    ASSERT_TRUE(first.client && second.client);
    waitForSessions(2);
    first.client->close();
    first.client.reset();
    waitForSessions(1);
    server_.broadcastRefreshConfig();
    EXPECT_EQ(second.client->receive(), std::string(R"({"shouldRefreshConfig":true})"));
}

WebSocketTestClient::Options extensionOrigin() {
    WebSocketTestClient::Options options;
    options.origin = std::string("chrome-extension://") + BrowserSocketOrigin::bridgeExtensionID;
    return options;
}

std::string compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject parsed(const std::optional<std::string>& text) {
    return text ? QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object() : QJsonObject();
}

// A connection that claims the extension's origin is only an extension once it proves the user's secret. Before
// that it hears nothing but the challenge (no verdict, no broadcast), and whatever is not the next step of a sound
// handshake closes it: an extension that speaks none, a wrong secret, a recorded handshake played back.
TEST_F(WebSocketServerTest, TheExtensionsOriginIsServedOnlyOnceItProvesTheSecret) {
    const QByteArray secret = *BridgeSecret::ensure(BridgeSecret::defaultPath());
    // A handshake of an earlier connection, as someone listening on the loopback could have recorded it.
    const QByteArray recordedNonce = BridgeHandshake::freshNonce();
    std::string recordedHello;
    std::string recordedProof;
    {
        ClientHandshake earlier(secret, recordedNonce);
        auto connection = WebSocketTestClient::connect(port_, extensionOrigin());
        ASSERT_TRUE(connection.client);
        recordedHello = compact(earlier.hello());
        ASSERT_TRUE(connection.client->sendText(recordedHello));
        const auto proof = earlier.answer(parsed(connection.client->receive()));
        ASSERT_TRUE(proof) << "the server did not prove the secret";
        recordedProof = compact(*proof);
        ASSERT_TRUE(connection.client->sendText(recordedProof));
        ASSERT_EQ(connection.client->receive(), std::string(R"({"type":"verified"})"));
        ASSERT_TRUE(connection.client->sendText(R"({"type":"getConfig","url":"https://a.example/"})"));
        EXPECT_EQ(connection.client->receive(), std::string(R"({"isAccessible":true,"url":"https://a.example/"})"));
    }
    waitForSessions(0);

    struct Case {
        const char* name;
        // What the peer sends, in turn; "" is a hello of its own with a fresh nonce.
        std::vector<std::string> sent;
        // It is sent a challenge (the server answers a sound hello), and only that.
        bool challenged;
        const char* refusal;
    };
    const std::string getConfig = R"({"type":"getConfig","url":"https://b.example/"})";
    const std::string wrongProof = compact({{"type", "proof"}, {"clientProof", QString(64, QLatin1Char('0'))}});
    const Case cases[] = {
        {"an extension that speaks no handshake", {getConfig}, false, "the first message is not a hello"},
        {"a hello without a nonce", {R"({"type":"hello"})"}, false, "the hello carries no valid nonce"},
        {"a request in place of the proof", {"", getConfig}, true, "the extension's proof is wrong"},
        {"a proof without the secret", {"", wrongProof}, true, "the extension's proof is wrong"},
        {"a recorded handshake played back", {recordedHello, recordedProof}, false, "the hello repeats an earlier nonce"},
        {"a recorded proof to a new challenge", {"", recordedProof}, true, "the extension's proof is wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = WebSocketTestClient::connect(port_, extensionOrigin());
        ASSERT_TRUE(connection.client);
        ClientHandshake own(secret);
        for (const std::string& message : c.sent) {
            ASSERT_TRUE(connection.client->sendText(message.empty() ? compact(own.hello()) : message));
        }
        server_.broadcastRefreshConfig();
        if (c.challenged) {
            EXPECT_EQ(parsed(connection.client->receive()).value(QStringLiteral("type")).toString(), QStringLiteral("challenge"));
        }
        EXPECT_TRUE(connection.client->waitForClose()) << "the connection was not closed";
        EXPECT_EQ(server_.sessionCount(), 0u) << "an unproven connection hears the broadcasts";
        EXPECT_TRUE(home_.readLog().contains("Refused the extension's handshake"));
        EXPECT_TRUE(home_.readLog().contains(c.refusal));
    }
}

TEST_F(WebSocketServerTest, StoppingClosesConnections) {
    auto connection = WebSocketTestClient::connect(port_);
    ASSERT_TRUE(connection.client);
    server_.stop();
    EXPECT_TRUE(connection.client->waitForClose());
    EXPECT_EQ(WebSocketTestClient::connect(port_).status, 0);
}

}  // namespace
}  // namespace plumloft

namespace plumloft {
namespace {

using testing::WebSocketTestClient;

// Raw TCP sockets, made before and connected after the descriptor limit is lowered: they never upgrade and only
// wait for the server to accept them.
std::vector<int> unconnectedSockets(int count) {
    std::vector<int> sockets;
    for (int i = 0; i < count; ++i) {
        sockets.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    }
    return sockets;
}

void connectTo(int socket, uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Served at once: a small part of the 2 s that a connection is given for its upgrade request, with room for a busy
// machine (the server's threads run below normal priority). ThreadSanitizer makes every step many times slower.
#if defined(__SANITIZE_THREAD__) || (defined(__has_feature) && __has_feature(thread_sanitizer))
constexpr auto kPromptly = std::chrono::milliseconds(1500);
#else
constexpr auto kPromptly = std::chrono::milliseconds(500);
#endif

// Raw sockets that are closed however the test leaves, a failed assertion included.
struct HeldSockets {
    std::vector<int> sockets;
    ~HeldSockets() {
        for (const int socket : sockets) {
            ::close(socket);
        }
    }
};

// Any local program can open connections and hold them, silent or upgraded and idle. The extension connecting
// meanwhile is served while they are held, not after the holder lets go or a handshake deadline frees a place.
TEST(WebSocketServerLimitsTest, HeldConnectionsDoNotKeepTheExtensionOut) {
    struct Case {
        const char* name;
        int silent;
        int idle;
    };
    for (const Case& c : {Case{"silent", 300, 0}, Case{"upgraded and idle", 0, 200}, Case{"both", 150, 100}}) {
        SCOPED_TRACE(c.name);
        testing::TemporaryHome home;
        ManualRunLoop loop;
        NotificationCenter center;
        testing::FakeSiteBlockerEngine engine;
        constexpr size_t kLimit = 8;
        WebSocketServer server(0, center, kLimit);
        server.setEngine(&engine);
        ASSERT_TRUE(server.start());
        const uint16_t port = *server.port();
        // A held connection's upgrade deadline runs from its accept, which comes after this moment.
        const auto holdingSince = std::chrono::steady_clock::now();
        const HeldSockets silent{unconnectedSockets(c.silent)};
        for (const int socket : silent.sockets) {
            connectTo(socket, port);
        }
        std::vector<std::unique_ptr<WebSocketTestClient>> idle;
        for (int i = 0; i < c.idle; ++i) {
            auto connection = WebSocketTestClient::connect(port);
            ASSERT_EQ(connection.status, 101) << i;
            idle.push_back(std::move(connection.client));
        }

        auto connection = WebSocketTestClient::connectAsExtension(port);
        ASSERT_TRUE(connection.client) << connection.status;
        ASSERT_TRUE(connection.client->sendText(R"({"type":"getConfig","url":"https://a.example/"})"));
        EXPECT_EQ(connection.client->receive(), std::string(R"({"isAccessible":true,"url":"https://a.example/"})"));
        const auto served = std::chrono::steady_clock::now() - holdingSince;
        // Upgraded connections have no deadline: with them held, only closing one for the extension made its place.
        // Silent ones alone would each free a place at their deadline; served before the first could have, the
        // extension's place was made for it all the same.
        if (c.idle == 0) {
            EXPECT_LT(served, WebSocketServer::kUpgradeDeadline) << "a deadline could have freed its place";
        }
        // A connection closed for room leaves the list once its own thread has seen the close.
        EXPECT_TRUE(testing::waitFor([&] { return server.sessionCount() <= kLimit; })) << server.sessionCount();
        EXPECT_TRUE(home.readLog().contains("WebSocket connections at their limit of 8; closed"));
    }
}

// The connection that makes room is the one that has waited longest without upgrading, else the quietest upgraded
// one: a page that talks keeps its connection.
TEST(WebSocketServerLimitsTest, AtTheLimitTheLongestIdleConnectionMakesRoom) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    NotificationCenter center;
    WebSocketServer server(0, center, 2);
    ASSERT_TRUE(server.start());
    const uint16_t port = *server.port();
    const std::string request = R"({"type":"getConfig","url":"https://a.example/"})";
    auto first = WebSocketTestClient::connect(port);
    auto second = WebSocketTestClient::connect(port);
    ASSERT_EQ(first.status, 101);
    ASSERT_EQ(second.status, 101);
    // The first talks after the second connected: the second is the quieter one.
    ASSERT_TRUE(first.client->sendText(request));
    ASSERT_TRUE(first.client->receive());

    auto third = WebSocketTestClient::connect(port);
    ASSERT_EQ(third.status, 101);
    EXPECT_TRUE(second.client->waitForClose());
    ASSERT_TRUE(first.client->sendText(request));
    EXPECT_TRUE(first.client->receive());

    // A connection that has not upgraded goes before any upgraded one, however quiet: the third now is.
    ASSERT_TRUE(third.client->sendText(request));
    ASSERT_TRUE(third.client->receive());
    first.client->close();
    first.client.reset();
    ASSERT_TRUE(testing::waitFor([&] { return server.connectionCount() == 1; })) << server.connectionCount();
    const std::vector<int> silent = unconnectedSockets(1);
    connectTo(silent[0], port);
    // A connect that returned is not yet one the server took: on a busy machine the kernel may queue a later
    // connection before it, and the later one would then find no silent connection to close.
    ASSERT_TRUE(testing::waitFor([&] { return server.connectionCount() == 2; })) << server.connectionCount();
    auto fourth = WebSocketTestClient::connect(port);
    ASSERT_EQ(fourth.status, 101);
    timeval wait{5, 0};
    ::setsockopt(silent[0], SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const auto started = std::chrono::steady_clock::now();
    char byte = 0;
    EXPECT_EQ(::recv(silent[0], &byte, 1, 0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "closed by its deadline, not for room";
    ASSERT_TRUE(third.client->sendText(request));
    EXPECT_TRUE(third.client->receive()) << "an upgraded connection was closed instead";
    ::close(silent[0]);
}

// Pages at the limit make room among themselves: the browser's extension keeps its connection however quiet it is,
// and however much the pages talk.
TEST(WebSocketServerLimitsTest, PagesDoNotPushTheExtensionOut) {
    struct Case {
        const char* name;
        bool pagesTalk;
    };
    for (const Case& c : {Case{"pages that talk", true}, Case{"pages that connected later and stay quiet", false}}) {
        SCOPED_TRACE(c.name);
        testing::TemporaryHome home;
        ManualRunLoop loop;
        NotificationCenter center;
        constexpr size_t kLimit = 4;
        WebSocketServer server(0, center, kLimit);
        ASSERT_TRUE(server.start());
        const uint16_t port = *server.port();
        auto extension = WebSocketTestClient::connectAsExtension(port);
        ASSERT_TRUE(extension.client) << extension.status;
        const std::string request = R"({"type":"getConfig","url":"https://a.example/"})";
        WebSocketTestClient::Options pageOrigin;
        pageOrigin.origin = "null";
        std::vector<std::unique_ptr<WebSocketTestClient>> pages;
        for (size_t i = 0; i < 3 * kLimit; ++i) {
            auto page = WebSocketTestClient::connect(port, pageOrigin);
            ASSERT_EQ(page.status, 101) << i;
            if (c.pagesTalk) {
                ASSERT_TRUE(page.client->sendText(request));
                ASSERT_TRUE(page.client->receive()) << i;
            }
            pages.push_back(std::move(page.client));
        }
        EXPECT_TRUE(testing::waitFor([&] { return server.connectionCount() <= kLimit; })) << server.connectionCount();
        ASSERT_TRUE(extension.client->sendText(request));
        EXPECT_EQ(extension.client->receive(), std::string(R"({"isAccessible":true,"url":"https://a.example/"})"))
            << "the extension's connection was closed to make room";
    }
}

// A peer that connects and sends nothing holds its place no longer than a local browser needs for its request.
TEST(WebSocketServerLimitsTest, ASilentConnectionIsClosedAfterTheHandshakeDeadline) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    NotificationCenter center;
    WebSocketServer server(0, center);
    ASSERT_TRUE(server.start());
    const std::vector<int> silent = unconnectedSockets(1);
    connectTo(silent[0], *server.port());
    timeval wait{5, 0};
    ::setsockopt(silent[0], SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const auto started = std::chrono::steady_clock::now();
    char byte = 0;
    EXPECT_EQ(::recv(silent[0], &byte, 1, 0), 0);
    const auto held = std::chrono::steady_clock::now() - started;
    EXPECT_GT(held, std::chrono::milliseconds(1500));
    EXPECT_LT(held, std::chrono::milliseconds(4000));
    ::close(silent[0]);
}

// Out of descriptors, with idle connections in the backlog: the server neither spins on them nor stops serving. It
// closes idle ones to take new ones, so the extension connecting afterwards is served at once.
TEST(WebSocketServerLimitsTest, OutOfDescriptorsTheServerNeitherSpinsNorShutsTheExtensionOut) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    NotificationCenter center;
    WebSocketServer server(0, center, 1000);
    ASSERT_TRUE(server.start());
    const std::vector<int> idle = unconnectedSockets(20);
    ASSERT_TRUE(std::all_of(idle.begin(), idle.end(), [](int socket) { return socket >= 0; }));
    // Kept for the extension's client, which needs a few descriptors of its own in this same process.
    std::vector<int> forTheClient;
    for (int i = 0; i < 8; ++i) {
        forTheClient.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    }
    // The log and the settings it reads keep files open from their first use on, as they do in the app.
    log(LogCategory::APP, QStringLiteral("Descriptors run out now"));
    home.readLog();
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    // Room for nothing more: the server's accepts fail with "too many open files".
    rlimit tight = original;
    tight.rlim_cur = static_cast<rlim_t>(
        std::max(*std::max_element(idle.begin(), idle.end()), *std::max_element(forTheClient.begin(), forTheClient.end())) + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (const int socket : idle) {
        connectTo(socket, *server.port());
    }
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double used = processCpuSeconds() - before;
    EXPECT_LT(used, 0.2) << "the accept loop spun";

    for (const int descriptor : forTheClient) {
        ::close(descriptor);
    }
    const auto started = std::chrono::steady_clock::now();
    auto connection = WebSocketTestClient::connect(*server.port(), {}, kPromptly);
    std::optional<std::string> answer;
    if (connection.client && connection.client->sendText(R"({"type":"getConfig","url":"https://a.example/"})")) {
        answer = connection.client->receive(kPromptly);
    }
    const auto took = std::chrono::steady_clock::now() - started;
    connection.client.reset();
    setrlimit(RLIMIT_NOFILE, &original);
    for (const int socket : idle) {
        ::close(socket);
    }
    EXPECT_EQ(connection.status, 101);
    EXPECT_EQ(answer, std::string(R"({"isAccessible":true,"url":"https://a.example/"})"));
    EXPECT_LT(took, kPromptly);
}

}  // namespace
}  // namespace plumloft
