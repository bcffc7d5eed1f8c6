#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace plumloft {

// One accepted connection of a loopback listener. Its reports run on the listener's executor.
class LoopbackConnection {
public:
    using ReceiveHandler = std::function<void(QByteArray bytes, bool ended, std::optional<QString> error)>;

    virtual ~LoopbackConnection() = default;
    // Reads at least one and at most `maxLength` bytes; `ended` when the peer closed its side.
    virtual void receive(size_t maxLength, ReceiveHandler handler) = 0;
    // Sends `bytes` whole; `done` runs when the send finished, whatever its result.
    virtual void send(QByteArray bytes, std::function<void()> done) = 0;
    // Closes the connection; pending reports are dropped.
    virtual void cancel() = 0;
};

// A TCP listener on 127.0.0.1 and a port the system chooses, accepting local connections only. Every report
// (state, new connection, and the connections' own) runs through the executor given at creation.
class LoopbackListener {
public:
    enum class State { ready, failed };
    using Executor = std::function<void(std::function<void()>)>;

    virtual ~LoopbackListener() = default;
    virtual void setStateHandler(std::function<void(State state, const QString& error)> handler) = 0;
    virtual void setNewConnectionHandler(std::function<void(std::shared_ptr<LoopbackConnection>)> handler) = 0;
    virtual void start() = 0;
    // The bound port once ready.
    virtual std::optional<uint16_t> port() const = 0;
    virtual void cancel() = 0;
};

// Makes listeners; absent when one cannot be created.
class LoopbackNetwork {
public:
    virtual ~LoopbackNetwork() = default;
    virtual std::unique_ptr<LoopbackListener> makeListener(LoopbackListener::Executor executor) = 0;
    // Boost.Asio on a thread of each listener's own.
    static LoopbackNetwork& system();
};

}  // namespace plumloft
