#include "PlumLoft/browser/websocket_message.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(WebsocketPayloads::accessible(QStringLiteral("https://a.b/?q=\"")),
              QByteArray(R"({"isAccessible":true,"url":"https://a.b/?q=\""})"));
    EXPECT_EQ(WebsocketPayloads::refreshConfig(), QByteArray(R"({"shouldRefreshConfig":true})"));
    EXPECT_EQ(WebsocketPayloads::scheduleInactive(), QByteArray(R"({"blockScheduleIsInactive":true})"));
}

}  // namespace
}  // namespace plumloft
