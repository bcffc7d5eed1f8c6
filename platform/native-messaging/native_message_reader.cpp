#include "platform/native-messaging/native_message_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cstring>

namespace plumloft {
namespace {

constexpr qsizetype kLengthBytes = sizeof(uint32_t);

}  // namespace

NativeMessageReader::NativeMessageReader(uint32_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

void NativeMessageReader::append(const QByteArray& bytes) {
    if (failed()) {
        return;
    }
    buffer_.append(bytes);
}

std::optional<QJsonObject> NativeMessageReader::next() {
    if (failed() || buffer_.size() < kLengthBytes) {
        return std::nullopt;
    }
    uint32_t length = 0;
    std::memcpy(&length, buffer_.constData(), sizeof length);
    if (length > maxMessageBytes_) {
        error_ = Error::oversized;
        buffer_.clear();
        return std::nullopt;
    }
    if (length == 0) {
        error_ = Error::empty;
        buffer_.clear();
        return std::nullopt;
    }
    if (buffer_.size() - kLengthBytes < static_cast<qsizetype>(length)) {
        return std::nullopt;
    }
    const QByteArray body = buffer_.mid(kLengthBytes, static_cast<qsizetype>(length));
    buffer_.remove(0, kLengthBytes + static_cast<qsizetype>(length));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error_ = Error::malformed;
        buffer_.clear();
        return std::nullopt;
    }
    return document.object();
}

void NativeMessageReader::finish() {
    if (!failed() && !buffer_.isEmpty()) {
        error_ = Error::truncated;
        buffer_.clear();
    }
}

QString describe(NativeMessageReader::Error error) {
    switch (error) {
    case NativeMessageReader::Error::none:
        return QStringLiteral("no error");
    case NativeMessageReader::Error::oversized:
        return QStringLiteral("a message is longer than %1 bytes").arg(kMaxIncomingNativeMessage);
    case NativeMessageReader::Error::empty:
        return QStringLiteral("a message has length zero");
    case NativeMessageReader::Error::malformed:
        return QStringLiteral("a message is not a JSON object");
    case NativeMessageReader::Error::truncated:
        return QStringLiteral("the input ended inside a message");
    }
    return {};
}

QByteArray frameNativeMessage(const QJsonObject& message) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (body.size() > kMaxOutgoingNativeMessage) {
        return {};
    }
    const auto length = static_cast<uint32_t>(body.size());
    QByteArray framed(kLengthBytes, Qt::Uninitialized);
    std::memcpy(framed.data(), &length, sizeof length);
    return framed + body;
}

}  // namespace plumloft
