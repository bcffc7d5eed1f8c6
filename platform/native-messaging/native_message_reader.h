#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <cstdint>
#include <optional>

namespace plumloft {

// The framing a browser uses on a native host's stdin and stdout: a 32-bit length in the machine's byte order,
// then that many bytes of UTF-8 JSON. Our messages are a few hundred bytes, so both directions are capped far
// below what browsers allow: a larger length is a broken or hostile peer, and is never buffered.
inline constexpr uint32_t kMaxIncomingNativeMessage = 64 * 1024;
// Chromium refuses a message from a host above 1 MiB.
inline constexpr qsizetype kMaxOutgoingNativeMessage = 1024 * 1024;

// Reads framed messages from bytes as they arrive. Once it has failed it stays failed: after a bad length or a
// bad message the stream has no trustworthy boundary left.
class NativeMessageReader {
public:
    enum class Error {
        none,
        oversized,  // a length above the limit
        empty,      // a zero length: no JSON object fits in it
        malformed,  // the bytes are not one JSON object
        truncated,  // the stream ended inside a message
    };

    explicit NativeMessageReader(uint32_t maxMessageBytes = kMaxIncomingNativeMessage);

    void append(const QByteArray& bytes);
    // The next complete message, if one is buffered; nothing when more bytes are needed or the reader failed.
    std::optional<QJsonObject> next();
    // The stream ended: a partly received message turns into `truncated`.
    void finish();

    Error error() const { return error_; }
    bool failed() const { return error_ != Error::none; }

private:
    uint32_t maxMessageBytes_;
    QByteArray buffer_;
    Error error_ = Error::none;
};

// A line for the log saying what went wrong.
QString describe(NativeMessageReader::Error error);

// The framed form of `message`; empty when it is above the outgoing limit.
QByteArray frameNativeMessage(const QJsonObject& message);

}  // namespace plumloft
