#include "PlumLoft/browser/testing/web_socket_test_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/native-messaging/bridge_handshake.h"
#include "platform/native-messaging/bridge_secret.h"

namespace plumloft::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

}  // namespace

struct WebSocketTestClient::Impl {
    net::io_context ioc;
    websocket::stream<tcp::socket> ws{ioc};
    beast::flat_buffer buffer;
    // A read that outlived its time-out is still pending; its result is taken by the next receive.
    bool readPending = false;
    bool readDone = false;
    beast::error_code readError;

    // Runs the context until `done` or the time-out; false on time-out.
    template <typename Done>
    bool runUntil(Done&& done, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::steady_clock::duration::zero()) {
                return false;
            }
            ioc.restart();
            ioc.run_one_for(left);
        }
        return true;
    }

    void startRead() {
        readPending = true;
        readDone = false;
        ws.async_read(buffer, [this](beast::error_code ec, size_t) {
            readError = ec;
            readDone = true;
        });
    }
};

WebSocketTestClient::WebSocketTestClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

WebSocketTestClient::~WebSocketTestClient() {
    beast::error_code ignored;
    impl_->ws.next_layer().close(ignored);
}

WebSocketTestClient::Connection WebSocketTestClient::connect(uint16_t port, const Options& options,
                                                             std::chrono::milliseconds timeout) {
    auto impl = std::make_unique<Impl>();
    Connection connection;
    beast::error_code ec;
    if (options.receiveBufferBytes) {
        impl->ws.next_layer().open(tcp::v4(), ec);
        if (ec) {
            return connection;
        }
        impl->ws.next_layer().set_option(net::socket_base::receive_buffer_size(*options.receiveBufferBytes), ec);
    }
    impl->ws.next_layer().connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), port), ec);
    if (ec) {
        return connection;
    }
    impl->ws.next_layer().set_option(tcp::no_delay(true));
    if (options.origin) {
        const std::string origin = *options.origin;
        impl->ws.set_option(websocket::stream_base::decorator(
            [origin](websocket::request_type& request) { request.set(http::field::origin, origin); }));
    }
    const std::string host = options.host.value_or("127.0.0.1:" + std::to_string(port));
    websocket::response_type response;
    bool done = false;
    impl->ws.async_handshake(response, host, options.path, [&](beast::error_code handshakeError) {
        ec = handshakeError;
        done = true;
    });
    if (!impl->runUntil([&] { return done; }, timeout)) {
        return connection;
    }
    connection.status = static_cast<int>(response.result_int());
    if (!ec) {
        connection.client.reset(new WebSocketTestClient(std::move(impl)));
    }
    return connection;
}

bool WebSocketTestClient::sendText(const std::string& text, std::chrono::milliseconds timeout) {
    return send(text, true, timeout);
}

bool WebSocketTestClient::sendBinary(const std::string& bytes, std::chrono::milliseconds timeout) {
    return send(bytes, false, timeout);
}

bool WebSocketTestClient::send(const std::string& bytes, bool text, std::chrono::milliseconds timeout) {
    beast::error_code ec;
    bool done = false;
    impl_->ws.text(text);
    impl_->ws.async_write(net::buffer(bytes), [&](beast::error_code writeError, size_t) {
        ec = writeError;
        done = true;
    });
    if (!impl_->runUntil([&] { return done; }, timeout)) {
        // The write still refers to `bytes` and to this frame: it ends, aborted, before this returns.
        beast::error_code ignored;
        impl_->ws.next_layer().close(ignored);
        impl_->runUntil([&] { return done; }, std::chrono::seconds(5));
        return false;
    }
    return !ec;
}

std::optional<std::string> WebSocketTestClient::receive(std::chrono::milliseconds timeout) {
    if (!impl_->readPending) {
        impl_->startRead();
    }
    if (!impl_->runUntil([&] { return impl_->readDone; }, timeout)) {
        return std::nullopt;
    }
    impl_->readPending = false;
    if (impl_->readError) {
        return std::nullopt;
    }
    std::string text = beast::buffers_to_string(impl_->buffer.data());
    impl_->buffer.consume(impl_->buffer.size());
    return text;
}

bool WebSocketTestClient::waitForClose(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!impl_->readPending) {
            impl_->startRead();
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (!impl_->runUntil([&] { return impl_->readDone; }, left)) {
            return false;
        }
        impl_->readPending = false;
        if (impl_->readError) {
            return true;
        }
        impl_->buffer.consume(impl_->buffer.size());
    }
    return false;
}

void WebSocketTestClient::close() {
    beast::error_code ec;
    impl_->ws.close(websocket::close_code::normal, ec);
}

namespace {

std::string compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

WebSocketTestClient::Connection WebSocketTestClient::connectAsExtension(uint16_t port, Options options) {
    if (!options.origin) {
        options.origin = std::string("chrome-extension://") + BrowserSocketOrigin::bridgeExtensionID;
    }
    // Before connecting: the server makes the secret when it is missing, as the connection is taken.
    const auto secret = BridgeSecret::ensure(BridgeSecret::defaultPath());
    Connection connection = connect(port, options);
    if (!connection.client || !secret) {
        connection.client.reset();
        return connection;
    }
    ClientHandshake handshake(*secret);
    std::optional<QJsonObject> proof;
    if (connection.client->sendText(compact(handshake.hello()))) {
        if (const auto challenge = connection.client->receive()) {
            proof = handshake.answer(QJsonDocument::fromJson(QByteArray::fromStdString(*challenge)).object());
        }
    }
    const auto verified = proof && connection.client->sendText(compact(*proof)) ? connection.client->receive() : std::nullopt;
    if (verified != std::optional<std::string>(R"({"type":"verified"})")) {
        connection.client.reset();
    }
    return connection;
}

}  // namespace plumloft::testing
