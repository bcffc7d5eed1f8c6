#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>
#include <variant>

#include "platform/foundation/date.h"

namespace plumloft {

// The two 16-bit service identifiers a Kivo advertises its service data under: an Eddystone-UID frame and the
// accessory's own status frame.
inline constexpr quint16 kKivoEddystoneService = 0xFEAA;
inline constexpr quint16 kKivoStatusService = 0xA10F;
// The Eddystone namespace every Kivo uses.
inline constexpr char kKivoEddystoneNamespace[] = "00112233445566778899";
// The four signature bytes at offsets 6 to 9 of every status frame's header, shared with the accessory's firmware.
inline constexpr char kKivoStatusSignature[] = "\x50\x4C\x4B\x56";

// One decoded advertisement. `rssi` is the platform's reading, unfiltered (127 means "not measured").
struct KivoAdvertisement {
    // "PL-" and 12 upper-case hexadecimal digits.
    QString kivoId;
    // The Eddystone namespace digits, or "KIV" for a status frame.
    QString namespaceText;
    QString instance;
    std::optional<quint16> modelVersion;
    std::optional<quint16> batteryMillivolts;
    std::optional<quint8> statusFlags;
    double rssi = 0;
    Date timestamp;

    bool operator==(const KivoAdvertisement&) const = default;
};

// The errors of Kivo Bluetooth decoding; the status frame's full parse raises the first and the fourth.
struct KivoBluetoothError {
    enum class Case { invalidFrameLength, scanFailed, invalidData, invalidHeader, bluetoothUnavailable };
    Case kind = Case::invalidHeader;
    // invalidFrameLength
    int expected = 0;
    int got = 0;
    // scanFailed: the underlying error's description; invalidData: the text.
    QString detail;

    QString errorDescription() const;
    bool operator==(const KivoBluetoothError&) const = default;
};

// Two upper-case hexadecimal digits per byte, no separators.
QString hexString(const QByteArray& bytes);

struct KivoEddystoneUid {
    QString namespaceText;
    QString instance;
    bool operator==(const KivoEddystoneUid&) const = default;
};
// At least 18 bytes with frame type 0x00; the namespace is not checked here.
std::optional<KivoEddystoneUid> parseEddystoneUID(const QByteArray& data);

struct KivoStatusFrame {
    QString hardwareId;
    quint16 modelVersion = 0;
    quint16 batteryMillivolts = 0;
    quint8 statusFlags = 0;
    bool operator==(const KivoStatusFrame&) const = default;
};
// The full parse: at least 22 bytes and the exact 10-byte header.
std::variant<KivoStatusFrame, KivoBluetoothError> parseStatusFrame(const QByteArray& data);
// The id-only parse: as the full one, but the two reserved header bytes may hold anything.
std::optional<QString> parseStatusFrameId(const QByteArray& data);

// Decodes one advertisement's service data (service identifier to bytes): a Kivo Eddystone frame first, else a
// fully parsed status frame, else an id-only one. None when nothing decodes.
std::optional<KivoAdvertisement> decodeKivoAdvertisement(const std::map<quint16, QByteArray>& serviceData, double rssi,
                                                         Date timestamp);

}  // namespace plumloft
