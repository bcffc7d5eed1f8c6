#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <map>
#include <optional>

namespace plumloft {

// One message of a page to the local WebSocket server: a JSON object in one text frame.
struct WebsocketMessage {
    // "getConfig", "unlockPressed", "logEvent" or "closeTab"; other values are read and ignored.
    QString type;
    // The page address the message is about (for the block page, its "targetURL"). Every type needs it.
    std::optional<QString> url;
    // "logEvent" only: the analytics event and its properties.
    std::optional<QString> event;
    std::optional<std::map<QString, QString>> eventData;

    bool operator==(const WebsocketMessage&) const = default;

    // Needs an object with a string "type"; "url" and "event" must be strings and "eventData" an object of
    // strings when present (null counts as absent). Other keys are ignored.
    static std::optional<WebsocketMessage> parse(const QByteArray& text, QString* error = nullptr);
    static std::optional<WebsocketMessage> fromJson(const QJsonObject& object, QString* error = nullptr);
};

namespace WebsocketPayloads {
// The reply to "getConfig" when nothing applies.
QByteArray accessible(const QString& url);
QByteArray refreshConfig();
QByteArray scheduleInactive();
}  // namespace WebsocketPayloads

// What a page may relay as an analytics event: an identifier-like name of at most 64 characters, at most 32
// properties whose names are 1 to 64 characters and whose values are at most 1 KiB of UTF-8. Anything else
// could fill the analytics services and the log with whatever a local page chooses.
namespace RelayedEventLimits {
inline constexpr int kMaxNameLength = 64;
inline constexpr int kMaxPropertyCount = 32;
inline constexpr int kMaxPropertyNameLength = 64;
inline constexpr int kMaxPropertyValueBytes = 1024;

// Why the event is refused, or none when it may be relayed.
std::optional<QString> refusal(const QString& event, const std::map<QString, QString>& properties);
}  // namespace RelayedEventLimits

}  // namespace plumloft
