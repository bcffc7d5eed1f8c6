#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace plumloft::testing {

// A small HTTP/1.1 server on 127.0.0.1 for tests of our clients and for pages a headless browser loads. Each
// connection carries one request and is answered on a thread of its own (browsers open speculative connections
// that never send a request; one thread for all would stall behind them), so the handler must be thread-safe.
class LoopbackHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };
    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Seconds to wait before answering (for time-out tests).
        double delay = 0;
    };
    using Handler = std::function<Response(const Request&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    QByteArray baseUrl() const;
    std::vector<Request> requests() const;

private:
    void acceptLoop();
    void serve(int client);
    void handle(int client);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::set<int> clients_;
    std::vector<std::thread> workers_;
};

}  // namespace plumloft::testing
