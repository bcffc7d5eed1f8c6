#include "fuzz/fuzz_targets.h"
#include "platform/native-messaging/bridge_handshake.h"
#include "platform/native-messaging/native_message_reader.h"

namespace plumloft::fuzz {

// A browser's stdin to the native host, fed in two pieces split where the first byte says, and every message
// read handed to the app's side of the handshake, as the host and the server read them.
int nativeMessage(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype split = bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes[0]) % (bytes.size() + 1);
    NativeMessageReader reader;
    HandshakeReplayGuard replays;
    ServerHandshake handshake(QByteArray(32, 'k'), replays, QByteArray(32, 'n'));
    int messages = 0;
    for (const QByteArray& piece : {bytes.left(split), bytes.mid(split)}) {
        reader.append(piece);
        while (auto message = reader.next()) {
            ++messages;
            check(messages <= bytes.size() / 6 + 1, "more messages than the input can frame");
            handshake.receive(*message);
        }
    }
    reader.finish();
    check(!handshake.verified(), "a handshake was verified without the secret");
    return 0;
}

}  // namespace plumloft::fuzz
