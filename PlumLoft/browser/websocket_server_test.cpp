#include "PlumLoft/browser/websocket_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <future>
#include <thread>

#include "PlumLoft/browser/testing/fake_site_blocker_engine.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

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

TEST(WebSocketServerLimitsTest, ConnectionsBeyondTheCapWaitUntilOneCloses) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    NotificationCenter center;
    WebSocketServer server(0, center, 2);
    ASSERT_TRUE(server.start());
    auto first = WebSocketTestClient::connect(*server.port());
    auto second = WebSocketTestClient::connect(*server.port());
    ASSERT_EQ(first.status, 101);
    ASSERT_EQ(second.status, 101);

    std::promise<int> thirdStatus;
    std::thread third(
        [&] { thirdStatus.set_value(WebSocketTestClient::connect(*server.port(), {}, std::chrono::seconds(10)).status); });
    auto answer = thirdStatus.get_future();
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "served beyond the cap";
    first.client->close();
    first.client.reset();
    EXPECT_EQ(answer.get(), 101) << "served once a connection closed";
    third.join();
    EXPECT_TRUE(home.readLog().contains("WebSocket connections at their limit of 2"));
}

// Idle connections that the descriptor limit cannot accept wait in the backlog; the server does not spin on them.
TEST(WebSocketServerLimitsTest, AcceptingWithoutDescriptorsBacksOffInsteadOfSpinning) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    NotificationCenter center;
    WebSocketServer server(0, center, 1000);
    ASSERT_TRUE(server.start());
    const std::vector<int> idle = unconnectedSockets(20);
    ASSERT_TRUE(std::all_of(idle.begin(), idle.end(), [](int socket) { return socket >= 0; }));
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    // Room for nothing more: the server's accepts fail with "too many open files".
    rlimit tight = original;
    tight.rlim_cur = static_cast<rlim_t>(*std::max_element(idle.begin(), idle.end()) + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (const int socket : idle) {
        connectTo(socket, *server.port());
    }
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double used = processCpuSeconds() - before;
    setrlimit(RLIMIT_NOFILE, &original);
    for (const int socket : idle) {
        ::close(socket);
    }
    EXPECT_LT(used, 0.2) << "the accept loop spun";
}

}  // namespace
}  // namespace plumloft
