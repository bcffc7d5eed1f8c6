#include "PlumLoft/screentime/video_site.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QUrlQuery>

#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "PlumLoft/screentime/video_channel_lookup.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/network/curl_http_client.h"
#include "platform/network/fake_http_client.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft {
namespace {

const std::set<QString> kTracked = {"youtube.com/@chan", "youtube.com/playlist?list=PLabc"};

QString describe(const VideoSiteTarget& target) {
    if (const auto* key = std::get_if<QString>(&target)) {
        return "key " + *key;
    }
    if (const auto* video = std::get_if<VideoId>(&target)) {
        return "video " + video->id;
    }
    return "nothing";
}

TEST(VideoSiteTest, AddressesOfTheVideoSite) {
    const struct {
        const char* address;
        const char* expected;
    } cases[] = {
        {"https://www.youtube.com/watch?v=abc123", "video abc123"},
        {"https://m.youtube.com/watch?v=abc123&t=20", "video abc123"},
        {"https://youtube.com/shorts/xyz", "video xyz"},
        {"https://youtu.be/short1", "video short1"},
        {"https://youtu.be/", "nothing"},
        {"https://www.youtube.com/watch?v=", "nothing"},
        {"https://www.youtube.com/watch", "nothing"},
        // A tracked playlist wins over the video playing in it, and the list id keeps its case.
        {"https://www.youtube.com/watch?v=abc&list=PLabc", "key youtube.com/playlist?list=PLabc"},
        {"https://www.youtube.com/watch?v=abc&list=plabc", "video abc"},
        {"https://www.youtube.com/@Chan/videos", "key youtube.com/@chan"},
        {"https://www.youtube.com/@other", "nothing"},
        {"https://www.YouTube.com/@CHAN", "key youtube.com/@chan"},
        {"https://music.youtube.com/watch?v=abc", "nothing"},
        {"https://example.com/watch?v=abc", "nothing"},
        {"not an address", "nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(youTubeTarget(QString::fromUtf8(c.address), kTracked)), QString::fromUtf8(c.expected)) << c.address;
    }

    EXPECT_EQ(youTubeChannelLink("https://www.youtube.com/@SomeChannel"), "youtube.com/@somechannel");
    EXPECT_EQ(youTubeChannelLink("https://www.youtube.com/channel/UC123"), std::nullopt);
    EXPECT_EQ(youTubeChannelLink(""), std::nullopt);
}

TEST(VideoSiteTest, OEmbedRequestAddress) {
    const auto url = youTubeOEmbedURL("a&b=c", "http://127.0.0.1:8080/oembed");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->path(), "/oembed");
    const QUrlQuery query(*url);
    EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2);
    EXPECT_EQ(query.queryItemValue("format"), "json");
    // The id cannot break out of the watch address nor the request.
    EXPECT_EQ(query.queryItemValue("url", QUrl::FullyDecoded), "https://www.youtube.com/watch?v=a%26b%3Dc");
    EXPECT_EQ(youTubeOEmbedURL("abc", ""), std::nullopt) << "no endpoint, no lookups";
    EXPECT_EQ(youTubeOEmbedURL("abc", "oembed"), std::nullopt);
}

class VideoChannelLookupTest : public ::testing::Test {
protected:
    testing::TemporaryHome home_;
    ManualRunLoop loop_;
};

TEST_F(VideoChannelLookupTest, AsksOncePerVideoAndKeepsEveryAnswer) {
    FakeHttpClient http;
    VideoChannelLookup lookup(&http, QStringLiteral("https://oembed.test/oembed"));
    lookup.lookUp("v1");
    lookup.lookUp("v1");
    EXPECT_EQ(http.pendingCount(), 1u) << "a second report while in flight asks nothing";
    EXPECT_TRUE(lookup.isLookingUp("v1"));
    EXPECT_EQ(http.pendingRequest(0).timeout, 8);
    http.respond(200, R"({"author_url":"https://www.youtube.com/@Chan","title":"x"})");
    EXPECT_EQ(lookup.channel("v1"), "youtube.com/@chan");
    EXPECT_FALSE(lookup.isLookingUp("v1"));

    const struct {
        const char* video;
        std::optional<int> status;
        const char* body;
    } failures[] = {
        {"e1", std::nullopt, ""},  // transport failure
        {"e2", 404, "<html>not found</html>"},
        {"e3", 200, R"({"author_url":"https://www.youtube.com/channel/UC1"})"},
        {"e4", 200, R"({"author_url":42})"},
        {"e5", 200, R"([1,2])"},
    };
    for (const auto& f : failures) {
        lookup.lookUp(f.video);
        if (f.status) {
            http.respond(*f.status, f.body);
        } else {
            http.fail("timed out");
        }
        EXPECT_EQ(lookup.channel(f.video), QString()) << f.video << ": stored as found nothing";
    }
    const size_t asked = http.sentRequests().size();
    lookup.lookUp("e1");
    EXPECT_EQ(http.sentRequests().size(), asked) << "an empty answer is final too";
}

TEST_F(VideoChannelLookupTest, OffWithoutAnEndpointAndForgetsPastFiveHundredAnswers) {
    FakeHttpClient http;
    VideoChannelLookup off(&http, QString());
    off.lookUp("v1");
    EXPECT_TRUE(http.sentRequests().empty());
    EXPECT_FALSE(off.isLookingUp("v1")) << "nothing is marked when no request can be formed";

    http.setResponder([](const HttpRequest&) -> std::optional<HttpResponse> {
        HttpResponse response;
        response.statusCode = 200;
        response.body = R"({"author_url":"https://www.youtube.com/@c"})";
        return response;
    });
    VideoChannelLookup lookup(&http, QStringLiteral("https://oembed.test/oembed"));
    for (int i = 0; i <= 501; ++i) {
        lookup.lookUp(QString::number(i));
    }
    EXPECT_EQ(lookup.channel("0"), std::nullopt) << "emptied when the 502nd lookup started";
    EXPECT_EQ(lookup.channel("501"), "youtube.com/@c");
}

TEST_F(VideoChannelLookupTest, AgainstARealServerNamedByTheSetting) {
    testing::LoopbackHttpServer server([](const testing::LoopbackHttpServer::Request& request) {
        testing::LoopbackHttpServer::Response response;
        response.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        response.body = request.target.contains("v%3Dgood") ? R"({"author_url":"https://www.youtube.com/@Real"})" : "{}";
        return response;
    });
    QDir().mkpath(home_.configHome() + "/PlumLoft");
    ASSERT_TRUE(testing::writeFile(home_.configHome() + "/PlumLoft/services.json",
                                   R"({"video_oembed_url":")" + server.baseUrl() + R"(/oembed"})"));
    CurlHttpClient http(&loop_);
    VideoChannelLookup lookup(&http);
    lookup.lookUp("good");
    lookup.lookUp("plain");
    ASSERT_TRUE(testing::waitFor(
        [&] {
            loop_.runUntilIdle();
            return !lookup.isLookingUp("good") && !lookup.isLookingUp("plain");
        },
        20000));
    EXPECT_EQ(lookup.channel("good"), "youtube.com/@real");
    EXPECT_EQ(lookup.channel("plain"), QString());
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_TRUE(server.requests()[0].target.startsWith("/oembed?format=json&url=https%3A%2F%2Fwww.youtube.com%2Fwatch%3Fv%3D"));
}

}  // namespace
}  // namespace plumloft
