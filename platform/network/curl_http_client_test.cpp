#include "platform/network/curl_http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

using testing::LoopbackHttpServer;

class CurlHttpClientTest : public ::testing::Test {
protected:
    HttpResponse sendAndWait(HttpRequest request) { return sendAndWait(client_, std::move(request)); }
    HttpResponse sendAndWait(HttpClient& client, HttpRequest request, const std::function<void()>& whileWaiting = {}) {
        std::optional<HttpResponse> result;
        bool onLoopThread = false;
        client.send(std::move(request), [&](HttpResponse response) {
            onLoopThread = loop_.isLoopThread();
            result = std::move(response);
        });
        testing::waitFor(
            [&] {
                if (whileWaiting) {
                    whileWaiting();
                }
                return result.has_value();
            },
            20000);
        EXPECT_TRUE(onLoopThread) << "completions run on the completion loop";
        return result.value_or(HttpResponse::failed(HttpFailure::Transport, QStringLiteral("no completion")));
    }

    static HttpRequest get(const QByteArray& url) {
        HttpRequest request;
        request.url = QUrl::fromEncoded(url);
        return request;
    }

    QtRunLoop loop_;
    CurlHttpClient client_{&loop_};
};

// Answers "/hop/<n>" with a redirect to "/hop/<n - 1>" and "/hop/0" with the text "arrived".
LoopbackHttpServer::Response hops(const LoopbackHttpServer::Request& request, double delay = 0) {
    const QByteArray target = request.target;
    if (target == "/hop/0") {
        return {200, {{"X-Final", "yes"}}, "arrived", delay};
    }
    const int n = target.mid(5).toInt();
    return {302, {{"Location", "/hop/" + QByteArray::number(n - 1)}, {"X-Final", "no"}}, "moved", delay};
}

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
    EXPECT_EQ(response.failure, HttpFailure::RefusedScheme);
    EXPECT_TRUE(response.body.isEmpty());
}

TEST_F(CurlHttpClientTest, RedirectsAreFollowedUpToTheLimitAndNameTheFinalAddress) {
    LoopbackHttpServer server([](const auto& request) { return hops(request); });
    HttpRequest request = get(server.baseUrl() + "/hop/3");

    request.maxRedirects = 3;
    HttpResponse followed = sendAndWait(request);
    ASSERT_TRUE(followed.isSuccess()) << followed.error.toStdString();
    EXPECT_EQ(followed.body, QByteArray("arrived"));
    EXPECT_EQ(followed.url, QUrl::fromEncoded(server.baseUrl() + "/hop/0"));
    EXPECT_EQ(followed.header("X-Final"), QByteArray("yes")) << "the headers are the last answer's";

    request.maxRedirects = 2;
    const HttpResponse tooMany = sendAndWait(request);
    EXPECT_FALSE(tooMany.hasAnswer());
    EXPECT_EQ(tooMany.failure, HttpFailure::TooManyRedirects);

    request.maxRedirects = 0;
    const HttpResponse handedBack = sendAndWait(request);
    EXPECT_EQ(handedBack.statusCode, 302) << "without a limit the redirect is the answer";
    EXPECT_EQ(handedBack.url, request.url);
}

TEST_F(CurlHttpClientTest, RedirectsLeaveOnlyForHttpAndHttps) {
    for (const char* location : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        LoopbackHttpServer server([&](const auto&) {
            return LoopbackHttpServer::Response{302, {{"Location", QByteArray(location)}}, ""};
        });
        HttpRequest request = get(server.baseUrl() + "/");
        request.maxRedirects = 5;
        const HttpResponse response = sendAndWait(request);
        EXPECT_FALSE(response.hasAnswer()) << location;
        EXPECT_TRUE(response.body.isEmpty()) << location;
    }
}

TEST_F(CurlHttpClientTest, ABodyPastTheCapFailsOrIsCut) {
    const QByteArray big(100000, 'x');
    LoopbackHttpServer server([&](const auto&) { return LoopbackHttpServer::Response{200, {}, big}; });
    HttpRequest request = get(server.baseUrl() + "/");
    request.maxBodyBytes = 4096;
    const HttpResponse refused = sendAndWait(request);
    EXPECT_FALSE(refused.hasAnswer());
    EXPECT_EQ(refused.failure, HttpFailure::BodyTooLarge);

    request.truncateBody = true;
    const HttpResponse cut = sendAndWait(request);
    ASSERT_TRUE(cut.isSuccess()) << cut.error.toStdString();
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.body, big.left(4096));

    request.maxBodyBytes = big.size();
    const HttpResponse whole = sendAndWait(request);
    EXPECT_TRUE(whole.isSuccess());
    EXPECT_FALSE(whole.truncated) << "a body exactly at the cap is whole";
    EXPECT_EQ(whole.body.size(), big.size());
}

// A body written to a file never sits in the response, and the cap holds for it as for one in memory.
TEST_F(CurlHttpClientTest, ABodyWrittenToAFileKeepsItsCap) {
    const QByteArray big(300000, 'y');
    LoopbackHttpServer server([&](const auto&) { return LoopbackHttpServer::Response{200, {}, big}; });
    QTemporaryDir dir;
    HttpRequest request = get(server.baseUrl() + "/");
    request.bodyFile = dir.filePath(QStringLiteral("body"));
    request.maxBodyBytes = big.size();
    const HttpResponse whole = sendAndWait(request);
    ASSERT_TRUE(whole.isSuccess()) << whole.error.toStdString();
    EXPECT_TRUE(whole.body.isEmpty());
    QFile file(request.bodyFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), big);
    file.close();

    request.maxBodyBytes = big.size() - 1;
    const HttpResponse refused = sendAndWait(request);
    EXPECT_EQ(refused.failure, HttpFailure::BodyTooLarge);

    request.bodyFile = dir.filePath(QStringLiteral("no such folder/body"));
    request.maxBodyBytes = -1;
    const HttpResponse unwritable = sendAndWait(request);
    EXPECT_EQ(unwritable.failure, HttpFailure::Transport);
    EXPECT_TRUE(unwritable.error.startsWith(QStringLiteral("Could not write"))) << unwritable.error.toStdString();
}

TEST_F(CurlHttpClientTest, TheTimeOutCoversTheWholeRedirectChain) {
    // Each answer takes 0.3 s: four of them pass a one-second limit although each alone is well inside it.
    LoopbackHttpServer server([](const auto& request) { return hops(request, 0.3); });
    HttpRequest request = get(server.baseUrl() + "/hop/3");
    request.maxRedirects = 5;
    request.timeout = 1.0;
    const HttpResponse response = sendAndWait(request);
    EXPECT_EQ(response.failure, HttpFailure::TimedOut) << response.error.toStdString();
}

TEST_F(CurlHttpClientTest, CancellingEndsARequestInFlightAndOneNotYetSent) {
    LoopbackHttpServer slow([](const auto&) { return LoopbackHttpServer::Response{200, {}, "late", 5.0}; });
    HttpRequest request = get(slow.baseUrl() + "/slow");
    request.cancellation = std::make_shared<HttpCancellation>();
    QElapsedTimer elapsed;
    elapsed.start();
    const HttpResponse inFlight = sendAndWait(client_, request, [&] {
        if (elapsed.elapsed() > 200 && !slow.requests().empty()) {
            request.cancellation->cancel();
        }
    });
    EXPECT_TRUE(inFlight.isCancelled()) << inFlight.error.toStdString();
    EXPECT_FALSE(inFlight.hasAnswer());
    EXPECT_LT(elapsed.elapsed(), 4000) << "the slow answer was not waited for";

    const HttpResponse early = sendAndWait(request);
    EXPECT_TRUE(early.isCancelled());
    EXPECT_EQ(slow.requests().size(), 1u) << "a request cancelled before it went out is never sent";
}

TEST_F(CurlHttpClientTest, TheConnectionPolicySeesTheConnectedAddressOfEveryHost) {
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        if (request.header("Host").startsWith("first.test")) {
            return LoopbackHttpServer::Response{302, {{"Location", "http://second.test/landing"}}, ""};
        }
        return LoopbackHttpServer::Response{200, {}, "second"};
    });
    // Every name connects to the loopback server, whatever it would resolve to.
    CurlHttpClient client(&loop_, {{"::127.0.0.1:" + QByteArray::number(server.port())}});
    std::vector<std::pair<QString, QByteArray>> asked;
    HttpRequest request = get("http://first.test/");
    request.maxRedirects = 5;
    request.connectionPolicy = [&](const QString& host, const QByteArray& address) {
        asked.emplace_back(host, address);  // the client's thread, but the test waits for the completion
        return host == QLatin1String("first.test");
    };
    const HttpResponse refused = sendAndWait(client, request);
    EXPECT_EQ(refused.failure, HttpFailure::RefusedAddress) << refused.error.toStdString();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), std::make_pair(QStringLiteral("first.test"), QByteArray("127.0.0.1")));
    EXPECT_EQ(asked.back(), std::make_pair(QStringLiteral("second.test"), QByteArray("127.0.0.1")));
    EXPECT_EQ(server.requests().size(), 1u) << "nothing was sent to the refused host";

    request.connectionPolicy = [](const QString&, const QByteArray&) { return true; };
    const HttpResponse allowed = sendAndWait(client, request);
    ASSERT_TRUE(allowed.isSuccess()) << allowed.error.toStdString();
    EXPECT_EQ(allowed.body, QByteArray("second"));
    EXPECT_EQ(allowed.url, QUrl(QStringLiteral("http://second.test/landing")));
}

}  // namespace
}  // namespace plumloft
