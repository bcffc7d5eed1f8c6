#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <deque>
#include <optional>
#include <set>

namespace plumloft {

// Mutual proof of the bridge secret over the local WebSocket. Each side sends a fresh nonce and answers the
// other's with an HMAC-SHA256 keyed by the secret; the secret itself never crosses the socket.
//
//   extension -> app   {"type":"hello",     "clientNonce": hex}
//   app -> extension   {"type":"challenge", "serverNonce": hex, "serverProof": hex}
//   extension -> app   {"type":"proof",     "clientProof": hex}
//   app -> extension   {"type":"verified"}
//
// The proofs are bound to their direction and to both nonces, so neither can be reflected back or reused on a
// later connection: the app's nonce is new for every connection, and so is the extension's.
namespace BridgeHandshake {

inline constexpr qsizetype kNonceBytes = 32;

QByteArray serverProof(const QByteArray& secret, const QByteArray& clientNonce, const QByteArray& serverNonce);
QByteArray clientProof(const QByteArray& secret, const QByteArray& clientNonce, const QByteArray& serverNonce);
// Compares in time that does not depend on where the values differ.
bool proofsEqual(const QByteArray& a, const QByteArray& b);
QByteArray freshNonce();

}  // namespace BridgeHandshake

// Nonces the app has already seen from extensions. A hello that repeats one is a recording played back.
class HandshakeReplayGuard {
public:
    explicit HandshakeReplayGuard(size_t capacity = 4096) : capacity_(capacity) {}
    // False when the nonce was seen before; otherwise remembers it.
    bool admit(const QByteArray& nonce);

private:
    size_t capacity_;
    std::set<QByteArray> seen_;
    std::deque<QByteArray> order_;
};

// The app's side of one connection's handshake.
class ServerHandshake {
public:
    enum class State { awaitingHello, awaitingProof, verified, refused };

    ServerHandshake(QByteArray secret, HandshakeReplayGuard& replays, QByteArray serverNonce = BridgeHandshake::freshNonce());

    // The reply to a handshake message, if it calls for one. Anything out of order or wrong refuses the
    // connection for good.
    std::optional<QJsonObject> receive(const QJsonObject& message);

    State state() const { return state_; }
    bool verified() const { return state_ == State::verified; }
    // Why the handshake was refused, for the log.
    const QString& refusal() const { return refusal_; }

private:
    void refuse(const QString& why);

    QByteArray secret_;
    HandshakeReplayGuard& replays_;
    QByteArray serverNonce_;
    QByteArray clientNonce_;
    State state_ = State::awaitingHello;
    QString refusal_;
};

// The extension's side, in C++ for tests and tools that stand in for the extension.
class ClientHandshake {
public:
    explicit ClientHandshake(QByteArray secret, QByteArray clientNonce = BridgeHandshake::freshNonce());

    QJsonObject hello() const;
    // The proof to send when the app's challenge proves the secret; nothing when it does not.
    std::optional<QJsonObject> answer(const QJsonObject& challenge);
    bool serverProven() const { return serverProven_; }

private:
    QByteArray secret_;
    QByteArray clientNonce_;
    bool serverProven_ = false;
};

}  // namespace plumloft
