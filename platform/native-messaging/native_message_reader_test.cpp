#include "platform/native-messaging/native_message_reader.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <cstring>

namespace plumloft {
namespace {

QByteArray lengthPrefix(uint32_t length) {
    QByteArray bytes(4, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
}

QByteArray framed(const QByteArray& body) {
    return lengthPrefix(static_cast<uint32_t>(body.size())) + body;
}

TEST(NativeMessageReaderTest, ReadsMessagesSplitAnywhereAndBackToBack) {
    const QByteArray stream = framed(R"({"type":"getSecret"})") + framed(R"({"type":"hello","n":1})");
    // Every split point, including inside the length prefix.
    for (qsizetype split = 0; split <= stream.size(); ++split) {
        NativeMessageReader reader;
        reader.append(stream.left(split));
        std::vector<QJsonObject> seen;
        while (auto message = reader.next()) {
            seen.push_back(*message);
        }
        reader.append(stream.mid(split));
        while (auto message = reader.next()) {
            seen.push_back(*message);
        }
        reader.finish();
        ASSERT_EQ(seen.size(), 2u) << "split at " << split;
        EXPECT_EQ(seen[0].value("type").toString(), "getSecret");
        EXPECT_EQ(seen[1].value("n").toInt(), 1);
        EXPECT_FALSE(reader.failed());
    }
}

TEST(NativeMessageReaderTest, RefusesBadInputAndStaysFailed) {
    struct Case {
        const char* name;
        QByteArray input;
        bool finish;
        NativeMessageReader::Error error;
    };
    const Case cases[] = {
        {"length above the limit", lengthPrefix(kMaxIncomingNativeMessage + 1), false, NativeMessageReader::Error::oversized},
        {"length of four gigabytes", lengthPrefix(0xffffffffu) + "{}", false, NativeMessageReader::Error::oversized},
        {"zero length", lengthPrefix(0), false, NativeMessageReader::Error::empty},
        {"not JSON", framed("{not json"), false, NativeMessageReader::Error::malformed},
        {"a JSON array", framed("[1,2]"), false, NativeMessageReader::Error::malformed},
        {"a JSON string", framed("\"x\""), false, NativeMessageReader::Error::malformed},
        {"ends inside the body", lengthPrefix(20) + "{\"type\"", true, NativeMessageReader::Error::truncated},
        {"ends inside the prefix", QByteArray("\x05\x00", 2), true, NativeMessageReader::Error::truncated},
    };
    for (const Case& c : cases) {
        NativeMessageReader reader;
        reader.append(c.input);
        EXPECT_FALSE(reader.next().has_value()) << c.name;
        if (c.finish) {
            reader.finish();
        }
        EXPECT_EQ(reader.error(), c.error) << c.name;
        // A good message after a bad one is not read: the stream has lost its boundaries.
        reader.append(framed("{}"));
        EXPECT_FALSE(reader.next().has_value()) << c.name;
        EXPECT_FALSE(describe(reader.error()).isEmpty());
    }
}

TEST(NativeMessageReaderTest, MessageAtTheLimitIsRead) {
    const QByteArray padding(static_cast<qsizetype>(kMaxIncomingNativeMessage) - 8, 'a');
    const QByteArray body = "{\"p\":\"" + padding + "\"}";
    ASSERT_EQ(body.size(), static_cast<qsizetype>(kMaxIncomingNativeMessage));
    NativeMessageReader reader;
    reader.append(framed(body));
    const auto message = reader.next();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->value("p").toString().size(), padding.size());
}

TEST(NativeMessageReaderTest, FramesWhatItReadsAndRefusesOversizedReplies) {
    const QJsonObject message{{"type", "secret"}, {"secret", "ab"}};
    NativeMessageReader reader;
    reader.append(frameNativeMessage(message));
    EXPECT_EQ(reader.next(), message);

    const QJsonObject huge{{"p", QString(kMaxOutgoingNativeMessage, u'a')}};
    EXPECT_TRUE(frameNativeMessage(huge).isEmpty());
}

}  // namespace
}  // namespace plumloft
