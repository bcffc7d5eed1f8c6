#include "platform/network/curl_http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <optional>

#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

using testing::LoopbackHttpServer;

class CurlHttpClientTest : public ::testing::Test {
protected:
    HttpResponse sendAndWait(HttpRequest request) {
        std::optional<HttpResponse> result;
        bool onLoopThread = false;
        client_.send(std::move(request), [&](HttpResponse response) {
            onLoopThread = loop_.isLoopThread();
            result = std::move(response);
        });
        testing::waitFor([&] { return result.has_value(); }, 20000);
        EXPECT_TRUE(onLoopThread) << "completions run on the completion loop";
        return result.value_or(HttpResponse{0, {}, {}, QStringLiteral("no completion")});
    }

    QtRunLoop loop_;
    CurlHttpClient client_{&loop_};
};

TEST_F(CurlHttpClientTest, PostsJsonAndReadsStatusHeadersAndBody) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        return LoopbackHttpServer::Response{
            201, {{"Content-Type", "application/json"}, {"X-Echo", request.header("X-Token")}}, "{\"got\":" + request.body + "}"};
    });
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(QString::fromLatin1(server.baseUrl() + "/submitBugReport?x=1"));
    request.headers = {{"Content-Type", "application/json"}, {"X-Token", "abc"}};
    request.body = R"({"reportId":"A1B2"})";

    const HttpResponse response = sendAndWait(request);
    EXPECT_TRUE(response.isSuccess()) << response.error.toStdString();
    EXPECT_EQ(response.statusCode, 201);
    EXPECT_EQ(response.header("x-echo"), QByteArray("abc"));
    EXPECT_EQ(response.body, QByteArray(R"({"got":{"reportId":"A1B2"}})"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, QByteArray("POST"));
    EXPECT_EQ(server.requests()[0].target, QByteArray("/submitBugReport?x=1"));
}

TEST_F(CurlHttpClientTest, ErrorStatusIsAnAnswerNotATransportFailure) {
    LoopbackHttpServer server([](const auto&) { return LoopbackHttpServer::Response{404, {}, "missing"}; });
    HttpRequest request;
    request.url = QUrl(QString::fromLatin1(server.baseUrl() + "/nothing"));
    const HttpResponse response = sendAndWait(request);
    EXPECT_TRUE(response.hasAnswer());
    EXPECT_FALSE(response.isSuccess());
    EXPECT_EQ(response.statusCode, 404);
}

TEST_F(CurlHttpClientTest, TimeOutAndRefusedConnectionAreTransportFailures) {
    LoopbackHttpServer slow([](const auto&) { return LoopbackHttpServer::Response{200, {}, "late", 3.0}; });
    HttpRequest request;
    request.url = QUrl(QString::fromLatin1(slow.baseUrl() + "/slow"));
    request.timeout = 0.2;
    const HttpResponse timedOut = sendAndWait(request);
    EXPECT_FALSE(timedOut.hasAnswer());
    EXPECT_THAT(timedOut.error.toStdString(), ::testing::HasSubstr("imed out"));

    int closedPort = 0;
    {
        LoopbackHttpServer gone([](const auto&) { return LoopbackHttpServer::Response{}; });
        closedPort = gone.port();
    }
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
    request.timeout = 5;
    EXPECT_FALSE(sendAndWait(request).hasAnswer());
}

TEST_F(CurlHttpClientTest, LineBreaksInTheMethodOrHeadersAreRefusedBeforeSending) {
    LoopbackHttpServer server([](const auto&) { return LoopbackHttpServer::Response{200, {}, "ok"}; });
    const struct {
        const char* name;
        QByteArray method;
        HttpHeaders headers;
    } cases[] = {
        {"value", "GET", {{"Authorization", "Bearer abc\r\nX-Injected: 1"}}},
        {"bare line feed", "GET", {{"X-Token", "abc\nX-Injected: 1"}}},
        {"name", "GET", {{"X-Token\r\nX-Injected", "1"}}},
        {"colon in name", "GET", {{"X-Injected: 1\r\nX", "1"}}},
        {"method", "GET / HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET", {}},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.method = c.method;
        request.url = QUrl(QString::fromLatin1(server.baseUrl() + "/"));
        request.headers = c.headers;
        const HttpResponse response = sendAndWait(request);
        EXPECT_FALSE(response.hasAnswer()) << c.name;
    }
    EXPECT_TRUE(server.requests().empty());

    HttpRequest plain;
    plain.url = QUrl(QString::fromLatin1(server.baseUrl() + "/"));
    plain.headers = {{"X-Token", "abc"}};
    EXPECT_TRUE(sendAndWait(plain).isSuccess()) << "ordinary headers still go through";
}

TEST_F(CurlHttpClientTest, OnlyHttpSchemesAreFetched) {
    HttpRequest request;
    request.url = QUrl(QStringLiteral("file:///etc/passwd"));
    const HttpResponse response = sendAndWait(request);
    EXPECT_FALSE(response.hasAnswer());
    EXPECT_TRUE(response.body.isEmpty());
}

}  // namespace
}  // namespace plumloft
