#include "platform/native-messaging/bridge_handshake.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace plumloft {
namespace BridgeHandshake {
namespace {

QByteArray mac(const QByteArray& secret, const QByteArray& label, const QByteArray& first, const QByteArray& second) {
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, secret);
    code.addData(label);
    code.addData("\n");
    code.addData(first);
    code.addData("\n");
    code.addData(second);
    return code.result();
}

}  // namespace

QByteArray serverProof(const QByteArray& secret, const QByteArray& clientNonce, const QByteArray& serverNonce) {
    return mac(secret, "plumloft-app", clientNonce, serverNonce);
}

QByteArray clientProof(const QByteArray& secret, const QByteArray& clientNonce, const QByteArray& serverNonce) {
    return mac(secret, "plumloft-extension", clientNonce, serverNonce);
}

bool proofsEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

QByteArray freshNonce() {
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(nonce.data()),
                                         reinterpret_cast<quint32*>(nonce.data() + nonce.size()));
    return nonce;
}

}  // namespace BridgeHandshake

namespace {

// A hex field of exactly `bytes` bytes; anything else is absent.
std::optional<QByteArray> hexField(const QJsonObject& message, const QString& key, qsizetype bytes) {
    const QJsonValue value = message.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    const QByteArray text = value.toString().toLatin1();
    if (text.size() != bytes * 2) {
        return std::nullopt;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return std::nullopt;
        }
    }
    return QByteArray::fromHex(text);
}

constexpr qsizetype kProofBytes = 32;

}  // namespace

bool HandshakeReplayGuard::admit(const QByteArray& nonce) {
    if (!seen_.insert(nonce).second) {
        return false;
    }
    order_.push_back(nonce);
    if (order_.size() > capacity_) {
        seen_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

ServerHandshake::ServerHandshake(QByteArray secret, HandshakeReplayGuard& replays, QByteArray serverNonce)
    : secret_(std::move(secret)), replays_(replays), serverNonce_(std::move(serverNonce)) {}

void ServerHandshake::refuse(const QString& why) {
    state_ = State::refused;
    refusal_ = why;
}

std::optional<QJsonObject> ServerHandshake::receive(const QJsonObject& message) {
    const QString type = message.value(QStringLiteral("type")).toString();
    switch (state_) {
    case State::awaitingHello: {
        if (type != QStringLiteral("hello")) {
            refuse(QStringLiteral("the first message is not a hello"));
            return std::nullopt;
        }
        const auto nonce = hexField(message, QStringLiteral("clientNonce"), BridgeHandshake::kNonceBytes);
        if (!nonce) {
            refuse(QStringLiteral("the hello carries no valid nonce"));
            return std::nullopt;
        }
        if (!replays_.admit(*nonce)) {
            refuse(QStringLiteral("the hello repeats an earlier nonce"));
            return std::nullopt;
        }
        clientNonce_ = *nonce;
        state_ = State::awaitingProof;
        return QJsonObject{
            {QStringLiteral("type"), QStringLiteral("challenge")},
            {QStringLiteral("serverNonce"), QString::fromLatin1(serverNonce_.toHex())},
            {QStringLiteral("serverProof"),
             QString::fromLatin1(BridgeHandshake::serverProof(secret_, clientNonce_, serverNonce_).toHex())},
        };
    }
    case State::awaitingProof: {
        const auto proof =
            type == QStringLiteral("proof") ? hexField(message, QStringLiteral("clientProof"), kProofBytes) : std::nullopt;
        if (!proof || !BridgeHandshake::proofsEqual(*proof, BridgeHandshake::clientProof(secret_, clientNonce_, serverNonce_))) {
            refuse(QStringLiteral("the extension's proof is wrong"));
            return std::nullopt;
        }
        state_ = State::verified;
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("verified")}};
    }
    case State::verified:
        if (type == QStringLiteral("hello") || type == QStringLiteral("proof")) {
            refuse(QStringLiteral("a second handshake on a verified connection"));
        }
        return std::nullopt;
    case State::refused:
        return std::nullopt;
    }
    return std::nullopt;
}

ClientHandshake::ClientHandshake(QByteArray secret, QByteArray clientNonce)
    : secret_(std::move(secret)), clientNonce_(std::move(clientNonce)) {}

QJsonObject ClientHandshake::hello() const {
    return {{QStringLiteral("type"), QStringLiteral("hello")},
            {QStringLiteral("clientNonce"), QString::fromLatin1(clientNonce_.toHex())}};
}

std::optional<QJsonObject> ClientHandshake::answer(const QJsonObject& challenge) {
    if (challenge.value(QStringLiteral("type")).toString() != QStringLiteral("challenge")) {
        return std::nullopt;
    }
    const auto serverNonce = hexField(challenge, QStringLiteral("serverNonce"), BridgeHandshake::kNonceBytes);
    const auto proof = hexField(challenge, QStringLiteral("serverProof"), kProofBytes);
    if (!serverNonce || !proof ||
        !BridgeHandshake::proofsEqual(*proof, BridgeHandshake::serverProof(secret_, clientNonce_, *serverNonce))) {
        return std::nullopt;
    }
    serverProven_ = true;
    return QJsonObject{
        {QStringLiteral("type"), QStringLiteral("proof")},
        {QStringLiteral("clientProof"),
         QString::fromLatin1(BridgeHandshake::clientProof(secret_, clientNonce_, *serverNonce).toHex())},
    };
}

}  // namespace plumloft
