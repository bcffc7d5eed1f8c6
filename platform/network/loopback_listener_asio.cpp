#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <mutex>
#include <thread>

#include "platform/network/loopback_listener.h"

namespace plumloft {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;

class AsioConnection final : public LoopbackConnection, public std::enable_shared_from_this<AsioConnection> {
public:
    AsioConnection(tcp::socket socket, LoopbackListener::Executor executor)
        : socket_(std::move(socket)), executor_(std::move(executor)) {}

    void receive(size_t maxLength, ReceiveHandler handler) override {
        net::post(socket_.get_executor(), [self = shared_from_this(), maxLength, handler = std::move(handler)]() mutable {
            self->buffer_.resize(std::max<size_t>(1, maxLength));
            self->socket_.async_read_some(net::buffer(self->buffer_), [self, handler = std::move(handler)](
                                                                          boost::system::error_code error, size_t read) mutable {
                if (error == net::error::operation_aborted || self->cancelled_) {
                    return;
                }
                QByteArray bytes(self->buffer_.data(), qsizetype(read));
                const bool ended = error == net::error::eof;
                std::optional<QString> failure;
                if (error && !ended) {
                    failure = QString::fromStdString(error.message());
                }
                self->executor_(
                    [handler = std::move(handler), bytes = std::move(bytes), ended, failure] { handler(bytes, ended, failure); });
            });
        });
    }

    void send(QByteArray bytes, std::function<void()> done) override {
        net::post(socket_.get_executor(),
                  [self = shared_from_this(), bytes = std::move(bytes), done = std::move(done)]() mutable {
                      auto payload = std::make_shared<QByteArray>(std::move(bytes));
                      net::async_write(self->socket_, net::buffer(payload->constData(), size_t(payload->size())),
                                       [self, payload, done = std::move(done)](boost::system::error_code, size_t) mutable {
                                           if (done) {
                                               self->executor_(std::move(done));
                                           }
                                       });
                  });
    }

    void cancel() override {
        net::post(socket_.get_executor(), [self = shared_from_this()] {
            self->cancelled_ = true;
            boost::system::error_code ignored;
            self->socket_.shutdown(tcp::socket::shutdown_both, ignored);
            self->socket_.close(ignored);
        });
    }

private:
    tcp::socket socket_;
    LoopbackListener::Executor executor_;
    std::vector<char> buffer_;
    bool cancelled_ = false;  // io thread only
};

// The acceptor and the handlers, shared with the pending accept so that the listener may go at any time.
struct AcceptorState {
    AcceptorState(net::io_context& io, LoopbackListener::Executor executor) : acceptor(io), executor(std::move(executor)) {}
    tcp::acceptor acceptor;
    LoopbackListener::Executor executor;
    std::function<void(LoopbackListener::State, const QString&)> stateHandler;
    std::function<void(std::shared_ptr<LoopbackConnection>)> connectionHandler;
};

void acceptNext(const std::shared_ptr<AcceptorState>& state) {
    state->acceptor.async_accept([state](boost::system::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted || !state->acceptor.is_open()) {
            return;
        }
        if (error) {
            state->executor([handler = state->stateHandler, message = QString::fromStdString(error.message())] {
                if (handler) {
                    handler(LoopbackListener::State::failed, message);
                }
            });
            return;
        }
        boost::system::error_code ignored;
        if (!socket.remote_endpoint(ignored).address().is_loopback()) {
            socket.close(ignored);
        } else {
            auto connection = std::make_shared<AsioConnection>(std::move(socket), state->executor);
            state->executor([handler = state->connectionHandler, connection] {
                if (handler) {
                    handler(connection);
                } else {
                    connection->cancel();
                }
            });
        }
        acceptNext(state);
    });
}

class AsioListener final : public LoopbackListener {
public:
    AsioListener(net::io_context& io, Executor executor) : state_(std::make_shared<AcceptorState>(io, std::move(executor))) {}
    ~AsioListener() override { cancel(); }

    bool open() {
        boost::system::error_code code;
        const tcp::endpoint endpoint(net::ip::address_v4::loopback(), 0);
        state_->acceptor.open(endpoint.protocol(), code);
        if (!code) {
            state_->acceptor.bind(endpoint, code);
        }
        if (!code) {
            state_->acceptor.listen(net::socket_base::max_listen_connections, code);
        }
        if (!code) {
            const tcp::endpoint local = state_->acceptor.local_endpoint(code);
            if (!code) {
                port_ = local.port();
            }
        }
        return !code;
    }

    void setStateHandler(std::function<void(State, const QString&)> handler) override {
        state_->stateHandler = std::move(handler);
    }
    void setNewConnectionHandler(std::function<void(std::shared_ptr<LoopbackConnection>)> handler) override {
        state_->connectionHandler = std::move(handler);
    }

    void start() override {
        net::post(state_->acceptor.get_executor(), [state = state_] {
            state->executor([handler = state->stateHandler] {
                if (handler) {
                    handler(State::ready, {});
                }
            });
            acceptNext(state);
        });
    }

    std::optional<uint16_t> port() const override { return port_; }

    void cancel() override {
        net::post(state_->acceptor.get_executor(), [state = state_] {
            boost::system::error_code ignored;
            state->acceptor.close(ignored);
        });
    }

private:
    std::shared_ptr<AcceptorState> state_;
    std::optional<uint16_t> port_;
};

// One I/O thread for every loopback listener and its connections, for the life of the process: a connection
// may outlive its listener (the sign-in's winner is answered after the listener closed).
class AsioLoopbackNetwork final : public LoopbackNetwork {
public:
    AsioLoopbackNetwork() : guard_(net::make_work_guard(io_)), thread_([this] { io_.run(); }) {}

    std::unique_ptr<LoopbackListener> makeListener(LoopbackListener::Executor executor) override {
        auto listener = std::make_unique<AsioListener>(io_, std::move(executor));
        if (!listener->open()) {
            return nullptr;
        }
        return listener;
    }

private:
    net::io_context io_;
    net::executor_work_guard<net::io_context::executor_type> guard_;
    std::thread thread_;
};

}  // namespace

LoopbackNetwork& LoopbackNetwork::system() {
    // Never released: connections still open at exit must not outlive their I/O context.
    static auto* network = new AsioLoopbackNetwork;
    return *network;
}

}  // namespace plumloft
