#include "PlumLoft/browser/websocket_server.h"

#include <gtest/gtest.h>

#include <QProcess>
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
