#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace plumloft::testing {

// A blocking WebSocket client over loopback for tests and benchmarks of the local server. Every wait has a
// time-out, so a server that does not answer fails a test instead of hanging it.
class WebSocketTestClient {
public:
    struct Options {
        // Sent as the Host header; by default "127.0.0.1:<port>".
        std::optional<std::string> host;
        std::optional<std::string> origin;
        std::string path = "/websocket";
        // SO_RCVBUF of the client's socket, set before it connects: with a small one, a client that does not read
        // holds back the server's replies sooner.
        std::optional<int> receiveBufferBytes;
    };

    struct Connection {
        // Set when the upgrade succeeded.
        std::unique_ptr<WebSocketTestClient> client;
        // The HTTP status of the answer (101 for an upgrade, 403 for a refusal); 0 when nothing came back.
        int status = 0;
    };

    static Connection connect(uint16_t port, const Options& options, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    static Connection connect(uint16_t port) { return connect(port, Options()); }
    // A connection with the bridge extension's Chromium origin that has proven the user's bridge secret, as the
    // extension does before anything else; no client when the upgrade or the handshake failed. The origin of
    // `options` is the extension's unless given.
    static Connection connectAsExtension(uint16_t port, Options options);
    static Connection connectAsExtension(uint16_t port) { return connectAsExtension(port, Options()); }

    ~WebSocketTestClient();
    WebSocketTestClient(const WebSocketTestClient&) = delete;
    WebSocketTestClient& operator=(const WebSocketTestClient&) = delete;

    // False when the frame could not be written within the time-out (the server stopped reading) or the
    // connection failed; a write that timed out closes the connection.
    bool sendText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool sendBinary(const std::string& bytes, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The next text frame, or none when nothing came within the time-out or the connection closed.
    std::optional<std::string> receive(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Whether the server closed the connection (a read fails at once or within the time-out).
    bool waitForClose(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void close();

private:
    bool send(const std::string& bytes, bool text, std::chrono::milliseconds timeout);
    struct Impl;
    explicit WebSocketTestClient(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plumloft::testing
