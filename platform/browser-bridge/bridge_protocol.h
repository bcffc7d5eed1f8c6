#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <optional>
#include <variant>

namespace plumloft {

// What the bridge extension and the app say to each other over the local WebSocket, beside the page messages.
// Each is one JSON object in one text frame.
//
// From the extension, with a "type":
//   {"type":"bridgeHello","browser":{"name":"Chrome","brands":["Chromium","Google Chrome"],"version":"..."}}
//       once per connection: which browser it runs in.
//   {"type":"bridgeTab","focused":true,"url":"https://...","title":"..."}
//       the active tab of the browser's focused window, whenever the tab, its address or the focused window
//       changes; "focused" false (without address) when no window of the browser has the focus.
//   {"type":"bridgeResult","id":7,"ok":true,"text":"..."} or {"type":"bridgeResult","id":7,"ok":false,"error":"..."}
//       the answer to one request.
// From the app:
//   {"bridgeRequest":{"id":7,"operation":"readFrontTab","arguments":{"titlesWanted":true}}}
namespace BridgeProtocol {

inline constexpr char kHello[] = "bridgeHello";
inline constexpr char kTab[] = "bridgeTab";
inline constexpr char kResult[] = "bridgeResult";

// Whether a message type is one of the bridge's (those are never page messages).
bool isBridgeType(const QString& type);

struct Hello {
    // The browser's own name for itself ("Firefox"), and in Chromium browsers the brands it reports.
    QString name;
    QStringList brands;
    QString version;
};

struct TabReport {
    bool focused = false;
    QString url;
    QString title;
};

struct Result {
    uint64_t id = 0;
    bool ok = false;
    QString text;
    QString error;
};

using Message = std::variant<Hello, TabReport, Result>;

// A bridge message of `object` (whose "type" is a bridge type); none, with the reason in `error`, when a field
// is missing or of the wrong type.
std::optional<Message> parse(const QJsonObject& object, QString* error = nullptr);

// The text frame of one request.
QByteArray request(uint64_t id, const QString& operation, const QVariantMap& arguments);

// The designed browser identifier of the browser an extension says it runs in: its most specific brand or its
// name, looked up in the table of known browsers. Chromium, which has no identifier of its own, stands for
// Chrome. None for a browser outside the table.
std::optional<QString> bundleIdForBrowser(const Hello& hello);

}  // namespace BridgeProtocol
}  // namespace plumloft
