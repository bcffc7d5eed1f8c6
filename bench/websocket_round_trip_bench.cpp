// A "getConfig" round trip over loopback, as the block page and the extension make one for every page: send the
// request, the server decides (ten groups of 100 rules) and answers, the client reads the answer. With 1 and 50
// clients asking at once. The baseline, in the same process, is a plain WebSocket echo server on the same kind of
// threads: what the transport alone costs. Also: the extension's answer amid a burst of page requests.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <thread>

#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/blocking/sign_in_flow.h"
#include "PlumLoft/blocking/website_decision.h"
#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/browser/site_blocker_engine.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoft/browser/websocket_server.h"
#include "bench/bench_main.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"

namespace {

using namespace plumloft;
namespace beast = boost::beast;
namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr int kRoundTripsPerWave = 4000;

// The engine's decision over a snapshot of ten groups with 100 "contains" rules each.
class SnapshotEngine final : public SiteBlockerEngine {
public:
    SnapshotEngine() {
        std::vector<RizovOdurivInstance> groups;
        for (int g = 0; g < 10; ++g) {
            RizovOdurivInstance group;
            group.timeWindows.reset();
            for (int r = 0; r < 100; ++r) {
                group.customSites.push_back(MatchedSiteInfo::make(
                    URLRuleType::contains, QStringLiteral("site-%1-%2.example").arg(g).arg(r), RuleAction::block));
            }
            groups.push_back(std::move(group));
        }
        groups_ = groups;
        snapshot_ = EngineSnapshot::empty();
        snapshot_.groups = std::make_shared<const GroupsView>(std::move(groups));
    }
    std::optional<PauseConfig> blockingConfigForSite(const QString& address) const override {
        const DecisionServices services{KivoMac::shared(), SignInFlow::shared(), sharedDefaults(),
                                        [] { return static_cast<const AdultSiteList*>(nullptr); }};
        return WebsiteDecision(snapshot_, services, Clock::current().now(), Calendar::current()).blockingConfigFromSite(address);
    }
    bool isBlockingSuspended() const override { return false; }
    const std::vector<RizovOdurivInstance>& blockingGroups() const override { return groups_; }

private:
    std::vector<RizovOdurivInstance> groups_;
    EngineSnapshot snapshot_;
};

// The baseline: echoes every frame, two threads, one strand per connection.
class EchoServer {
public:
    EchoServer() : acceptor_(ioc_, tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), 0)) {
        accept();
        for (int i = 0; i < 2; ++i) {
            threads_.emplace_back([this] {
                // The server's threads run below normal priority; so do these, or a busy machine favours the baseline.
                setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
                ioc_.run();
            });
        }
    }
    ~EchoServer() {
        ioc_.stop();
        for (auto& thread : threads_) {
            thread.join();
        }
    }
    uint16_t port() const { return acceptor_.local_endpoint().port(); }

private:
    struct Session : std::enable_shared_from_this<Session> {
        explicit Session(tcp::socket socket) : ws(std::move(socket)) {}
        void start() {
            ws.async_accept([self = shared_from_this()](beast::error_code ec) {
                if (!ec) {
                    self->read();
                }
            });
        }
        void read() {
            ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
                if (ec) {
                    return;
                }
                self->ws.text(self->ws.got_text());
                self->ws.async_write(self->buffer.data(), [self](beast::error_code writeError, size_t) {
                    if (!writeError) {
                        self->buffer.consume(self->buffer.size());
                        self->read();
                    }
                });
            });
        }
        beast::websocket::stream<beast::tcp_stream> ws;
        beast::flat_buffer buffer;
    };
    void accept() {
        acceptor_.async_accept(net::make_strand(ioc_), [this](beast::error_code ec, tcp::socket socket) {
            if (!ec) {
                std::make_shared<Session>(std::move(socket))->start();
                accept();
            }
        });
    }

    net::io_context ioc_{2};
    tcp::acceptor acceptor_;
    std::vector<std::thread> threads_;
};

struct Servers {
    Servers() {
        server.setEngine(&engine);
        server.start();
    }
    SnapshotEngine engine;
    NotificationCenter center;
    WebSocketServer server{0, center};
    EchoServer echo;
};

Servers& servers() {
    static Servers* made = new Servers;
    return *made;
}

void roundTrips(benchmark::State& state, uint16_t port) {
    const int clientCount = static_cast<int>(state.range(0));
    const int perClient = std::max(1, kRoundTripsPerWave / clientCount);
    const std::string request = R"({"type":"getConfig","url":"https://docs.unlisted-project.org/guide/install"})";
    std::vector<std::unique_ptr<testing::WebSocketTestClient>> clients;
    for (int i = 0; i < clientCount; ++i) {
        auto connection = testing::WebSocketTestClient::connect(port);
        if (!connection.client) {
            state.SkipWithError("could not connect");
            return;
        }
        clients.push_back(std::move(connection.client));
    }
    std::vector<double> all;
    for (auto _ : state) {
        std::vector<std::vector<double>> latencies(static_cast<size_t>(clientCount));
        std::vector<std::thread> threads;
        std::atomic<bool> failed{false};
        for (int c = 0; c < clientCount; ++c) {
            threads.emplace_back([&, c] {
                auto& mine = latencies[static_cast<size_t>(c)];
                mine.reserve(static_cast<size_t>(perClient));
                for (int i = 0; i < perClient; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    if (!clients[static_cast<size_t>(c)]->sendText(request) || !clients[static_cast<size_t>(c)]->receive()) {
                        failed = true;
                        return;
                    }
                    mine.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
        if (failed) {
            state.SkipWithError("a round trip failed");
            return;
        }
        std::vector<double> wave;
        for (const auto& mine : latencies) {
            wave.insert(wave.end(), mine.begin(), mine.end());
        }
        std::sort(wave.begin(), wave.end());
        state.SetIterationTime(wave[wave.size() / 2]);
        all.insert(all.end(), wave.begin(), wave.end());
    }
    std::sort(all.begin(), all.end());
    state.counters["p50_us"] = all[all.size() / 2] * 1e6;
    state.counters["p99_us"] = all[all.size() * 99 / 100] * 1e6;
    state.counters["round_trips"] = static_cast<double>(all.size());
}

void BM_GetConfigRoundTrip(benchmark::State& state) {
    roundTrips(state, *servers().server.port());
}

void BM_BaselineEchoRoundTrip(benchmark::State& state) {
    roundTrips(state, servers().echo.port());
}

// A new connection's upgrade and first answer while another local program holds connections open: none (the
// baseline), 300 that never send a request, or 200 upgraded ones that stay quiet. The server keeps its default
// number of connections; each new one beyond that makes room by closing the longest idle one.
void BM_ConnectAndAnswerAmidHeldConnections(benchmark::State& state) {
    const int silent = static_cast<int>(state.range(0));
    const int idle = static_cast<int>(state.range(1));
    NotificationCenter center;
    SnapshotEngine engine;
    WebSocketServer server(0, center);
    server.setEngine(&engine);
    server.start();
    const uint16_t port = *server.port();
    net::io_context ioc;
    std::vector<tcp::socket> held;
    for (int i = 0; i < silent; ++i) {
        held.emplace_back(ioc).connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), port));
    }
    std::vector<std::unique_ptr<testing::WebSocketTestClient>> quiet;
    for (int i = 0; i < idle; ++i) {
        quiet.push_back(testing::WebSocketTestClient::connect(port).client);
    }
    const std::string request = R"({"type":"getConfig","url":"https://docs.unlisted-project.org/guide/install"})";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto connection = testing::WebSocketTestClient::connect(port);
        if (!connection.client || !connection.client->sendText(request) || !connection.client->receive()) {
            state.SkipWithError("no answer");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The extension's answer while block pages burst: 100 page connections ask for a blocked address 10 times each at
// once (each answer a pause configuration, each logged), then the extension asks about an open page; the time is
// from the extension's request to its answer. The baseline asks with no burst.
void BM_ExtensionAnswerAmidPageBurst(benchmark::State& state) {
    const int burst = static_cast<int>(state.range(0));
    constexpr int kPageConnections = 100;
    const int perPage = burst / kPageConnections;
    auto& server = servers().server;
    const uint16_t port = *server.port();
    auto extension = testing::WebSocketTestClient::connectAsExtension(port);
    testing::WebSocketTestClient::Options pageOrigin;
    pageOrigin.origin = "null";
    std::vector<std::unique_ptr<testing::WebSocketTestClient>> pages;
    for (int i = 0; i < (burst ? kPageConnections : 0); ++i) {
        pages.push_back(testing::WebSocketTestClient::connect(port, pageOrigin).client);
    }
    if (!extension.client || std::any_of(pages.begin(), pages.end(), [](const auto& page) { return !page; })) {
        state.SkipWithError("could not connect");
        return;
    }
    const std::string request = R"({"type":"getConfig","url":"https://docs.unlisted-project.org/guide/install"})";
    const std::string blocked = R"({"type":"getConfig","url":"https://www.site-7-42.example/feed"})";
    std::vector<double> all;
    for (auto _ : state) {
        for (auto& page : pages) {
            for (int r = 0; r < perPage; ++r) {
                page->sendText(blocked);
            }
        }
        const auto start = std::chrono::steady_clock::now();
        if (!extension.client->sendText(request) || !extension.client->receive()) {
            state.SkipWithError("no answer");
            return;
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        all.push_back(took);
        // The burst's answers are read before the next round, outside the time.
        for (auto& page : pages) {
            for (int r = 0; r < perPage; ++r) {
                page->receive();
            }
        }
    }
    std::sort(all.begin(), all.end());
    state.counters["p50_us"] = all[all.size() / 2] * 1e6;
    state.counters["p99_us"] = all[all.size() * 99 / 100] * 1e6;
}

BENCHMARK(BM_ExtensionAnswerAmidPageBurst)->Arg(0)->Arg(1000)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ConnectAndAnswerAmidHeldConnections)
    ->Args({0, 0})
    ->Args({300, 0})
    ->Args({0, 200})
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_GetConfigRoundTrip)->Arg(1)->Arg(50)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineEchoRoundTrip)->Arg(1)->Arg(50)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The figures measure the work, not the building of trace lines nobody reads.
    plumloft::ConsoleTrace::setEnabled(false);
    return plumloft::bench::runInTemporaryHome(argc, argv);
}
