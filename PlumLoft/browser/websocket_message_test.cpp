#include "PlumLoft/browser/websocket_message.h"

#include <gtest/gtest.h>

#include "PlumLoft/browser/unlock_gate.h"

namespace plumloft {
namespace {

TEST(WebsocketMessageTest, ParsesWhatPagesSend) {
    const auto message = WebsocketMessage::parse(
        R"({"type":"logEvent","url":"https://a.b/","event":"blockPageShown","eventData":{"k":"v"},"other":[1]})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, QStringLiteral("logEvent"));
    EXPECT_EQ(message->url, QStringLiteral("https://a.b/"));
    EXPECT_EQ(message->event, QStringLiteral("blockPageShown"));
    EXPECT_EQ(message->eventData, (std::map<QString, QString>{{QStringLiteral("k"), QStringLiteral("v")}}));

    const auto nulls = WebsocketMessage::parse(R"({"type":"getConfig","url":null,"eventData":null})");
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->url);
    EXPECT_FALSE(nulls->eventData);
}

TEST(WebsocketMessageTest, RefusesMalformedMessages) {
    for (const char* text : {"", "not json", "[1,2]", "{}", R"({"type":1})", R"({"type":"getConfig","url":5})",
                             R"({"type":"logEvent","url":"u","eventData":{"n":1}})",
                             R"({"type":"logEvent","url":"u","eventData":"x"})", R"({"type":"getConfig","url":"u")"}) {
        QString error;
        EXPECT_FALSE(WebsocketMessage::parse(QByteArray(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(WebsocketMessageTest, RelayedEventsStayWithinTheirLimits) {
    std::map<QString, QString> many;
    for (int i = 0; i < 33; ++i) {
        many[QStringLiteral("k%1").arg(i)] = QStringLiteral("v");
    }
    const std::map<QString, QString> longValue{{QStringLiteral("k"), QString(1025, u'x')}};
    const std::map<QString, QString> fullValue{{QStringLiteral("k"), QString(1024, u'x')}};
    const std::map<QString, QString> emptyName{{QString(), QStringLiteral("v")}};
    const struct {
        QString event;
        std::map<QString, QString> properties;
        bool accepted;
    } cases[] = {
        {QStringLiteral("blockPageShown"), {}, true},
        {QStringLiteral("_x9"), fullValue, true},
        {QString(64, u'a'), {}, true},
        {QString(65, u'a'), {}, false},
        {QString(), {}, false},
        {QStringLiteral("9lives"), {}, false},
        {QStringLiteral("a b"), {}, false},
        {QStringLiteral("naïve"), {}, false},
        {QStringLiteral("ok"), many, false},
        {QStringLiteral("ok"), longValue, false},
        {QStringLiteral("ok"), emptyName, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!RelayedEventLimits::refusal(c.event, c.properties).has_value(), c.accepted) << c.event.toStdString();
    }
}

TEST(WebsocketMessageTest, PayloadsAreCompactJson) {
    EXPECT_EQ(WebsocketPayloads::accessible(QStringLiteral("https://a.b/?q=\"")), QByteArray(R"({"isAccessible":true,"url":"https://a.b/?q=\""})"));
    EXPECT_EQ(WebsocketPayloads::refreshConfig(), QByteArray(R"({"shouldRefreshConfig":true})"));
    EXPECT_EQ(WebsocketPayloads::scheduleInactive(), QByteArray(R"({"blockScheduleIsInactive":true})"));
}

PauseConfig pause(qint64 seconds, bool blocked = false) {
    PauseConfig config;
    config.activePause = true;
    config.pauseTimeSeconds = seconds;
    config.blocked = blocked;
    return config;
}

TEST(UnlockGateTest, AcceptsAnUnlockOnlyAfterThePauseWasWaitedOut) {
    UnlockGate gate;
    const QString url = QStringLiteral("https://a.b/");
    const Date t0 = Date::fromSecondsSince1970(1000);
    EXPECT_EQ(gate.check(url, pause(10), t0), UnlockGate::Verdict::neverAnswered);
    gate.noteAnswer(url, pause(10), t0);
    EXPECT_EQ(gate.check(url, pause(10), t0 + 9.9), UnlockGate::Verdict::tooEarly);
    // A page asking again keeps the first answer's time.
    gate.noteAnswer(url, pause(10), t0 + 5);
    EXPECT_EQ(gate.check(url, pause(10), t0 + 10), UnlockGate::Verdict::accepted);
    // Accepted once; the next pause waits again.
    EXPECT_EQ(gate.check(url, pause(10), t0 + 11), UnlockGate::Verdict::neverAnswered);
}

TEST(UnlockGateTest, RefusesBlockedAndUnpausedAddressesAndForgetsThem) {
    UnlockGate gate;
    const QString url = QStringLiteral("https://a.b/");
    const Date t0 = Date::fromSecondsSince1970(1000);
    gate.noteAnswer(url, pause(0), t0);
    EXPECT_EQ(gate.check(url, pause(0, true), t0 + 60), UnlockGate::Verdict::blocked);
    EXPECT_EQ(gate.check(url, std::nullopt, t0 + 60), UnlockGate::Verdict::notPaused);
    // An accessible answer forgets the pause.
    gate.noteAnswer(url, std::nullopt, t0 + 61);
    EXPECT_EQ(gate.check(url, pause(0), t0 + 62), UnlockGate::Verdict::neverAnswered);
}

TEST(UnlockGateTest, RemembersAtMostItsCapacityDroppingTheOldest) {
    UnlockGate gate(2);
    const Date t0 = Date::fromSecondsSince1970(1000);
    gate.noteAnswer(QStringLiteral("a"), pause(0), t0);
    gate.noteAnswer(QStringLiteral("b"), pause(0), t0 + 1);
    gate.noteAnswer(QStringLiteral("c"), pause(0), t0 + 2);
    EXPECT_EQ(gate.check(QStringLiteral("a"), pause(0), t0 + 3), UnlockGate::Verdict::neverAnswered);
    EXPECT_EQ(gate.check(QStringLiteral("b"), pause(0), t0 + 3), UnlockGate::Verdict::accepted);
    EXPECT_EQ(gate.check(QStringLiteral("c"), pause(0), t0 + 3), UnlockGate::Verdict::accepted);
}

}  // namespace
}  // namespace plumloft
