#include "PlumLoft/browser/block_page_address.h"
#include "PlumLoft/browser/websocket_message.h"
#include "fuzz/fuzz_targets.h"
#include "platform/foundation/json.h"

namespace plumloft::fuzz {

// A text frame of a local page to the WebSocket server, as far as the server reads it before the engine.
int websocketMessage(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto message = WebsocketMessage::parse(text);
    if (!message) {
        return 0;
    }
    if (message->event && message->eventData) {
        RelayedEventLimits::refusal(*message->event, *message->eventData);
    }
    if (message->url) {
        // The reply repeats the address; it must stay one JSON object.
        check(json::parseObject(WebsocketPayloads::accessible(*message->url)).has_value(), "a reply is not a JSON object");
        percentEncodedTarget(*message->url);
    }
    return 0;
}

}  // namespace plumloft::fuzz
