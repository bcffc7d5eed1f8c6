#include "platform/analytics/profile_analytics_http_client.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

using testing::LoopbackHttpServer;

// The real client, counting the requests whose completion has not run yet.
class CountingHttpClient final : public HttpClient {
public:
    void send(HttpRequest request, Completion completion) override {
        ++inFlight;
        curl_.send(std::move(request), [this, completion = std::move(completion)](HttpResponse response) {
            completion(std::move(response));
            --inFlight;
        });
    }
    std::atomic<int> inFlight{0};

private:
    CurlHttpClient curl_;
};

class ProfileAnalyticsHttpClientTest : public ::testing::Test {
protected:
    ProfileAnalyticsHttpClientTest()
        : server_([this](const LoopbackHttpServer::Request&) {
              return LoopbackHttpServer::Response{status_.load(), {}, "1", 0};
          }) {}

    std::unique_ptr<ProfileAnalyticsHttpClient> makeClient(const QString& token) {
        ProfileAnalyticsHttpClient::Options options;
        options.apiUrl = QUrl(QString::fromLatin1(server_.baseUrl()));
        options.queueFile = home_.dataHome() + "/PlumLoft/analytics-queue.json";
        options.maxQueuedEvents = 5;
        auto client = std::make_unique<ProfileAnalyticsHttpClient>(http_, options);
        client->initialize(token, 60, false);
        return client;
    }
    // Lets a flush's requests reach the server and their answers come back: waits until no request is in flight.
    void settle() {
        loop_.runUntilIdle();
        EXPECT_TRUE(testing::waitFor([this] {
            loop_.runUntilIdle();
            return http_.inFlight == 0;
        })) << "a request was not answered";
    }
    std::vector<LoopbackHttpServer::Request> requestsTo(const QByteArray& path) const {
        std::vector<LoopbackHttpServer::Request> matching;
        for (const auto& request : server_.requests()) {
            if (request.target == path) {
                matching.push_back(request);
            }
        }
        return matching;
    }
    static QStringList eventNames(const LoopbackHttpServer::Request& request) {
        QStringList names;
        for (const QJsonValue& event : QJsonDocument::fromJson(request.body).array()) {
            names.append(event.toObject().value("event").toString());
        }
        return names;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    CountingHttpClient http_;
    std::atomic<int> status_{200};
    LoopbackHttpServer server_;
};

TEST_F(ProfileAnalyticsHttpClientTest, EventsGoInBatchesAtTheFlushWithTheProfilesLatestValues) {
    auto client = makeClient("0123456789abcdef0123456789abcdef");
    const QString anonymous = client->anonymousId().value();
    client->identify(anonymous, true);
    client->track("appUnlocked", QVariantMap{{"name", "Safari"}});
    client->setProfileProperty("Last Event", "appUnlocked");
    client->track("siteAdded", std::nullopt);
    client->setProfileProperty("Last Event", "siteAdded");
    settle();
    loop_.advance(59);
    settle();
    EXPECT_TRUE(server_.requests().empty()) << "nothing before the flush interval";

    loop_.advance(1);
    settle();
    const auto batches = requestsTo("/track");
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(eventNames(batches[0]), (QStringList{"appUnlocked", "siteAdded"}));
    const QJsonObject first = QJsonDocument::fromJson(batches[0].body).array().first().toObject().value("properties").toObject();
    EXPECT_EQ(first.value("token").toString(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(first.value("distinct_id").toString(), anonymous);
    EXPECT_EQ(first.value("name").toString(), "Safari");
    EXPECT_EQ(first.value("time").toInteger(), 1'700'000'000'000);
    const auto profiles = requestsTo("/engage");
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(QJsonDocument::fromJson(profiles[0].body).array().first().toObject().value("$set").toObject(),
              (QJsonObject{{"Last Event", "siteAdded"}}));

    loop_.advance(60);
    settle();
    EXPECT_EQ(requestsTo("/track").size(), 1u) << "sent events leave the queue";
}

TEST_F(ProfileAnalyticsHttpClientTest, TheQueueOutlivesAQuitAndAFailedSendAndStaysBounded) {
    status_ = 503;
    QString anonymous;
    {
        auto client = makeClient("token");
        anonymous = client->anonymousId().value();
        for (int i = 0; i < 7; ++i) {
            client->track(QStringLiteral("event%1").arg(i), std::nullopt);
        }
        loop_.advance(60);
        settle();
        ASSERT_EQ(requestsTo("/track").size(), 1u);
    }
    status_ = 200;
    auto relaunched = makeClient("token");
    EXPECT_EQ(relaunched->anonymousId(), anonymous) << "the installation keeps its id";
    loop_.advance(60);
    settle();
    const auto batches = requestsTo("/track");
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(eventNames(batches[1]), (QStringList{"event2", "event3", "event4", "event5", "event6"})) << "the oldest went first";
}

TEST_F(ProfileAnalyticsHttpClientTest, WithoutATokenNothingIsQueuedOrSent) {
    auto client = makeClient("");
    EXPECT_FALSE(client->anonymousId());
    client->track("appUnlocked", std::nullopt);
    client->setProfileProperty("Last Event", "appUnlocked");
    client->flush();
    loop_.advance(120);
    settle();
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_FALSE(QJsonDocument::fromJson(testing::readFile(home_.dataHome() + "/PlumLoft/analytics-queue.json"))
                     .object()
                     .value("events")
                     .toArray()
                     .size());
}

}  // namespace
}  // namespace plumloft
