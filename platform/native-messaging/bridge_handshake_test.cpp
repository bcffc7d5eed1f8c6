#include "platform/native-messaging/bridge_handshake.h"

#include <gtest/gtest.h>

#include <functional>

namespace plumloft {
namespace {

const QByteArray kSecret(32, '\x5a');
const QByteArray kOtherSecret(32, '\x33');

TEST(BridgeHandshakeTest, BothSidesProveTheSameSecret) {
    HandshakeReplayGuard replays;
    ServerHandshake server(kSecret, replays);
    ClientHandshake client(kSecret);

    const auto challenge = server.receive(client.hello());
    ASSERT_TRUE(challenge.has_value());
    // Nothing in the exchange is the secret or contains it.
    for (const QJsonValue& value : *challenge) {
        EXPECT_FALSE(value.toString().contains(QString::fromLatin1(kSecret.toHex())));
    }
    const auto proof = client.answer(*challenge);
    ASSERT_TRUE(proof.has_value());
    EXPECT_TRUE(client.serverProven());
    const auto verified = server.receive(*proof);
    ASSERT_TRUE(verified.has_value());
    EXPECT_EQ(verified->value("type").toString(), "verified");
    EXPECT_TRUE(server.verified());
}

TEST(BridgeHandshakeTest, ExtensionRefusesAServerWithoutTheSecret) {
    HandshakeReplayGuard replays;
    ServerHandshake impostor(kOtherSecret, replays);
    ClientHandshake client(kSecret);
    const auto challenge = impostor.receive(client.hello());
    ASSERT_TRUE(challenge.has_value());
    EXPECT_FALSE(client.answer(*challenge).has_value());
    EXPECT_FALSE(client.serverProven());
}

TEST(BridgeHandshakeTest, ExtensionRefusesAChallengeRecordedFromAnotherConnection) {
    HandshakeReplayGuard replays;
    ServerHandshake earlier(kSecret, replays);
    ClientHandshake firstClient(kSecret);
    const auto recorded = earlier.receive(firstClient.hello());
    ASSERT_TRUE(recorded.has_value());
    // The same challenge played to a new connection, whose extension sent a new nonce.
    ClientHandshake secondClient(kSecret);
    EXPECT_FALSE(secondClient.answer(*recorded).has_value());
}

// The app's side: every way a proof can be wrong.
TEST(BridgeHandshakeTest, ServerAcceptsOnlyAFreshProofOfTheSecret) {
    struct Case {
        const char* name;
        // Given the hello the server saw and its challenge, the message the extension's side sends next.
        std::function<QJsonObject(const QByteArray& clientNonce, const QJsonObject& challenge)> proof;
        bool accepted;
    };
    const auto hexOf = [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); };
    const auto serverNonceOf = [](const QJsonObject& challenge) {
        return QByteArray::fromHex(challenge.value("serverNonce").toString().toLatin1());
    };
    const Case cases[] = {
        {"right proof",
         [&](const QByteArray& nonce, const QJsonObject& challenge) {
             return QJsonObject{{"type", "proof"},
                                {"clientProof", hexOf(BridgeHandshake::clientProof(kSecret, nonce, serverNonceOf(challenge)))}};
         },
         true},
        {"proof keyed by another secret",
         [&](const QByteArray& nonce, const QJsonObject& challenge) {
             return QJsonObject{
                 {"type", "proof"},
                 {"clientProof", hexOf(BridgeHandshake::clientProof(kOtherSecret, nonce, serverNonceOf(challenge)))}};
         },
         false},
        {"server's own proof reflected back",
         [&](const QByteArray&, const QJsonObject& challenge) {
             return QJsonObject{{"type", "proof"}, {"clientProof", challenge.value("serverProof")}};
         },
         false},
        {"proof for another server nonce",
         [&](const QByteArray& nonce, const QJsonObject&) {
             return QJsonObject{{"type", "proof"},
                                {"clientProof", hexOf(BridgeHandshake::clientProof(kSecret, nonce, QByteArray(32, '\x01')))}};
         },
         false},
        {"the secret itself",
         [&](const QByteArray&, const QJsonObject&) {
             return QJsonObject{{"type", "proof"}, {"clientProof", hexOf(kSecret)}};
         },
         false},
        {"upper-case hex",
         [&](const QByteArray& nonce, const QJsonObject& challenge) {
             return QJsonObject{
                 {"type", "proof"},
                 {"clientProof", hexOf(BridgeHandshake::clientProof(kSecret, nonce, serverNonceOf(challenge))).toUpper()}};
         },
         false},
        {"no proof field",
         [&](const QByteArray&, const QJsonObject&) {
             return QJsonObject{{"type", "proof"}};
         },
         false},
        {"a URL instead of a proof",
         [&](const QByteArray&, const QJsonObject&) {
             return QJsonObject{{"type", "getConfig"}, {"url", "https://example.com/"}};
         },
         false},
    };
    for (const Case& c : cases) {
        HandshakeReplayGuard replays;
        ServerHandshake server(kSecret, replays);
        const QByteArray nonce = BridgeHandshake::freshNonce();
        const auto challenge = server.receive(ClientHandshake(kSecret, nonce).hello());
        ASSERT_TRUE(challenge.has_value()) << c.name;
        const auto reply = server.receive(c.proof(nonce, *challenge));
        EXPECT_EQ(reply.has_value(), c.accepted) << c.name;
        EXPECT_EQ(server.verified(), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(server.state(), ServerHandshake::State::refused) << c.name;
            EXPECT_FALSE(server.refusal().isEmpty()) << c.name;
        }
    }
}

TEST(BridgeHandshakeTest, ServerRefusesAReplayedHandshake) {
    HandshakeReplayGuard replays;
    const QByteArray nonce = BridgeHandshake::freshNonce();
    ServerHandshake first(kSecret, replays);
    ClientHandshake client(kSecret, nonce);
    const auto hello = client.hello();
    const auto proof = client.answer(*first.receive(hello));
    ASSERT_TRUE(proof.has_value());
    ASSERT_TRUE(first.receive(*proof).has_value());

    // The recorded hello and proof played on a new connection: the hello's nonce was seen.
    ServerHandshake replayed(kSecret, replays);
    EXPECT_FALSE(replayed.receive(hello).has_value());
    EXPECT_EQ(replayed.state(), ServerHandshake::State::refused);

    // With a new hello, the recorded proof answers another challenge.
    ServerHandshake second(kSecret, replays);
    ASSERT_TRUE(second.receive(ClientHandshake(kSecret, nonce.right(31) + 'x').hello()).has_value());
    EXPECT_FALSE(second.receive(*proof).has_value());
    EXPECT_FALSE(second.verified());
}

TEST(BridgeHandshakeTest, ServerRefusesOutOfOrderAndMalformedHellos) {
    const QJsonObject hellos[] = {
        {{"type", "getConfig"}, {"url", "https://example.com/"}},
        {{"type", "proof"}, {"clientProof", QString(64, u'0')}},
        {{"type", "hello"}},
        {{"type", "hello"}, {"clientNonce", "abc"}},
        {{"type", "hello"}, {"clientNonce", QString(62, u'0')}},
        {{"type", "hello"}, {"clientNonce", QString(64, u'g')}},
        {{"type", "hello"}, {"clientNonce", 12}},
    };
    for (const QJsonObject& hello : hellos) {
        HandshakeReplayGuard replays;
        ServerHandshake server(kSecret, replays);
        EXPECT_FALSE(server.receive(hello).has_value());
        EXPECT_EQ(server.state(), ServerHandshake::State::refused);
    }
}

TEST(BridgeHandshakeTest, ReplayGuardForgetsOnlyTheOldestBeyondItsCapacity) {
    HandshakeReplayGuard guard(2);
    EXPECT_TRUE(guard.admit("a"));
    EXPECT_TRUE(guard.admit("b"));
    EXPECT_FALSE(guard.admit("a"));
    EXPECT_TRUE(guard.admit("c"));
    EXPECT_FALSE(guard.admit("b"));
    EXPECT_FALSE(guard.admit("c"));
}

}  // namespace
}  // namespace plumloft
