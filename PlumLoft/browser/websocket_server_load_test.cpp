#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/browser/testing/fake_site_blocker_engine.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoft/browser/websocket_server.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft {
namespace {

using testing::WebSocketTestClient;

std::string getConfig(const std::string& url) {
    return R"({"type":"getConfig","url":")" + url + R"("})";
}

std::string accessible(const std::string& url) {
    return R"({"isAccessible":true,"url":")" + url + R"("})";
}

// A frozen browser or a program that sends and never reads: its replies pile up until its connection is closed for
// it, while a write to it is still waiting for room. The server serves on. Many times over, since the close meets
// that write at a different moment each time.
TEST(WebSocketServerFloodTest, AClientThatStopsReadingIsClosedAndTheServerServesOn) {
    // Tens of thousands of frames: their trace lines would take most of the time.
    struct QuietTrace {
        QuietTrace() { ConsoleTrace::setEnabled(false); }
        ~QuietTrace() { ConsoleTrace::setEnabled(true); }
    } quiet;
    testing::TemporaryHome home;
    ManualRunLoop loop;
    NotificationCenter center;
    testing::FakeSiteBlockerEngine engine;
    WebSocketServer server(0, center);
    server.setEngine(&engine);
    ASSERT_TRUE(server.start());
    const uint16_t port = *server.port();
    const std::string request = getConfig("https://a.example/");
    constexpr int kRounds = 5;
    constexpr int kMostFrames = 200000;
    for (const bool extension : {false, true}) {
        SCOPED_TRACE(extension ? "the extension" : "a page");
        for (int round = 0; round < kRounds; ++round) {
            WebSocketTestClient::Options options;
            options.receiveBufferBytes = 4096;
            if (!extension) {
                options.origin = "null";
            }
            auto connection =
                extension ? WebSocketTestClient::connectAsExtension(port, options) : WebSocketTestClient::connect(port, options);
            ASSERT_TRUE(connection.client) << round;
            int sent = 0;
            while (sent < kMostFrames && connection.client->sendText(request)) {
                ++sent;
            }
            EXPECT_LT(sent, kMostFrames) << "round " << round << ": the connection was never closed";
        }
    }
    auto connection = WebSocketTestClient::connect(port);
    ASSERT_EQ(connection.status, 101);
    ASSERT_TRUE(connection.client->sendText(getConfig("https://b.example/")));
    EXPECT_EQ(connection.client->receive(), accessible("https://b.example/"));
    EXPECT_TRUE(home.readLog().contains("Closing a WebSocket connection that does not read its messages"));
}

// Decisions for pages ("https://page...") wait until the test lets them go; every other decision is made at once.
class HeldPagesEngine final : public SiteBlockerEngine {
public:
    std::optional<PauseConfig> blockingConfigForSite(const QString& address) const override {
        if (address.startsWith(QLatin1String("https://page"))) {
            std::unique_lock lock(mutex_);
            ++held_;
            released_.wait(lock, [&] { return letGo_; });
            --held_;
        }
        return std::nullopt;
    }
    bool isBlockingSuspended() const override { return false; }
    const std::vector<RizovOdurivInstance>& blockingGroups() const override { return groups_; }

    int held() const {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void letGo() {
        {
            std::lock_guard lock(mutex_);
            letGo_ = true;
        }
        released_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable released_;
    mutable int held_ = 0;
    bool letGo_ = false;
    std::vector<RizovOdurivInstance> groups_;
};

// A burst of page requests whose decisions are slow, each page connection with several in flight: the extension's
// request is answered while they all still wait, and afterwards every page gets each of its answers, in the order
// of its requests.
TEST(WebSocketServerFloodTest, TheExtensionIsAnsweredBeforeABurstOfPages) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    NotificationCenter center;
    HeldPagesEngine engine;
    WebSocketServer server(0, center);
    server.setEngine(&engine);
    ASSERT_TRUE(server.start());
    // However the test ends: the server's threads are joined only once no decision waits.
    struct LetGo {
        HeldPagesEngine& engine;
        ~LetGo() { engine.letGo(); }
    } letGo{engine};
    const uint16_t port = *server.port();
    auto extension = WebSocketTestClient::connectAsExtension(port);
    ASSERT_TRUE(extension.client) << extension.status;

    constexpr int kPages = 30;
    constexpr int kRequestsEach = 5;
    WebSocketTestClient::Options pageOrigin;
    pageOrigin.origin = "null";
    std::vector<std::unique_ptr<WebSocketTestClient>> pages;
    auto pageUrl = [](int page, int request) { return "https://page-" + std::to_string(page) + "/" + std::to_string(request); };
    for (int p = 0; p < kPages; ++p) {
        auto page = WebSocketTestClient::connect(port, pageOrigin);
        ASSERT_EQ(page.status, 101) << p;
        for (int r = 0; r < kRequestsEach; ++r) {
            ASSERT_TRUE(page.client->sendText(getConfig(pageUrl(p, r))));
        }
        pages.push_back(std::move(page.client));
    }
    // As many page decisions held as the server makes at once.
    EXPECT_TRUE(testing::waitFor([&] { return engine.held() >= 2; })) << engine.held();

    ASSERT_TRUE(extension.client->sendText(getConfig("https://tab.example/")));
    const auto answer = extension.client->receive();
    const int stillHeld = engine.held();
    engine.letGo();
    EXPECT_EQ(answer, accessible("https://tab.example/")) << "the extension waited for the pages";
    EXPECT_GE(stillHeld, 2);
    for (int p = 0; p < kPages; ++p) {
        for (int r = 0; r < kRequestsEach; ++r) {
            EXPECT_EQ(pages[static_cast<size_t>(p)]->receive(), accessible(pageUrl(p, r))) << p << " " << r;
        }
    }
}

}  // namespace
}  // namespace plumloft
