#include "PlumLoft/kivo-engine/kivo_advertisement.h"

#include <cstring>

namespace plumloft {
namespace {

constexpr int kEddystoneLength = 18;
constexpr int kStatusLength = 22;
const QString kStatusNamespace = QStringLiteral("KIV");
const QString kIdPrefix = QStringLiteral("PL-");

quint8 byteAt(const QByteArray& data, int index) {
    return static_cast<quint8>(data.at(index));
}

quint16 littleEndian16(const QByteArray& data, int index) {
    return static_cast<quint16>(byteAt(data, index) | (byteAt(data, index + 1) << 8));
}

// "KIV", version 1 and the signature; the reserved pair at offsets 4 and 5 is the caller's to check.
bool hasStatusHeader(const QByteArray& data) {
    return data.size() >= kStatusLength && data.startsWith("KIV\x01") &&
           std::memcmp(data.constData() + 6, kKivoStatusSignature, 4) == 0;
}

}  // namespace

QString KivoBluetoothError::errorDescription() const {
    switch (kind) {
    case Case::invalidFrameLength:
        return QStringLiteral("Invalid frame length - expected %1 bytes, got %2").arg(expected).arg(got);
    case Case::scanFailed:
        return QStringLiteral("Scan failed: ") + detail;
    case Case::invalidData:
        return QStringLiteral("Invalid data: ") + detail;
    case Case::invalidHeader:
        return QStringLiteral("Invalid Kivo frame header");
    case Case::bluetoothUnavailable:
        return QStringLiteral("Bluetooth is not available");
    }
    return {};
}

QString hexString(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

std::optional<KivoEddystoneUid> parseEddystoneUID(const QByteArray& data) {
    if (data.size() < kEddystoneLength || byteAt(data, 0) != 0x00) {
        return std::nullopt;
    }
    return KivoEddystoneUid{hexString(data.mid(2, 10)), hexString(data.mid(12, 6))};
}

std::variant<KivoStatusFrame, KivoBluetoothError> parseStatusFrame(const QByteArray& data) {
    if (data.size() < kStatusLength) {
        return KivoBluetoothError{KivoBluetoothError::Case::invalidFrameLength, kStatusLength, static_cast<int>(data.size()), {}};
    }
    if (!hasStatusHeader(data) || byteAt(data, 4) != 0 || byteAt(data, 5) != 0) {
        return KivoBluetoothError{KivoBluetoothError::Case::invalidHeader, 0, 0, {}};
    }
    return KivoStatusFrame{hexString(data.mid(10, 6)), littleEndian16(data, 16), littleEndian16(data, 18), byteAt(data, 20)};
}

std::optional<QString> parseStatusFrameId(const QByteArray& data) {
    if (!hasStatusHeader(data)) {
        return std::nullopt;
    }
    return hexString(data.mid(10, 6));
}

std::optional<KivoAdvertisement> decodeKivoAdvertisement(const std::map<quint16, QByteArray>& serviceData, double rssi,
                                                         Date timestamp) {
    KivoAdvertisement advertisement;
    advertisement.rssi = rssi;
    advertisement.timestamp = timestamp;
    if (const auto eddystone = serviceData.find(kKivoEddystoneService); eddystone != serviceData.end()) {
        const auto uid = parseEddystoneUID(eddystone->second);
        if (uid && uid->namespaceText.toUpper() == QLatin1String(kKivoEddystoneNamespace)) {
            advertisement.kivoId = kIdPrefix + uid->instance.toUpper();
            advertisement.namespaceText = uid->namespaceText;
            advertisement.instance = uid->instance;
            return advertisement;
        }
    }
    const auto status = serviceData.find(kKivoStatusService);
    if (status == serviceData.end()) {
        return std::nullopt;
    }
    advertisement.namespaceText = kStatusNamespace;
    const auto parsed = parseStatusFrame(status->second);
    if (const auto* frame = std::get_if<KivoStatusFrame>(&parsed)) {
        advertisement.kivoId = kIdPrefix + frame->hardwareId.toUpper();
        advertisement.instance = frame->hardwareId;
        advertisement.modelVersion = frame->modelVersion;
        advertisement.batteryMillivolts = frame->batteryMillivolts;
        advertisement.statusFlags = frame->statusFlags;
        return advertisement;
    }
    // A frame whose only fault is its reserved pair still names its Kivo and status.
    const auto id = parseStatusFrameId(status->second);
    if (!id) {
        return std::nullopt;
    }
    advertisement.kivoId = kIdPrefix + id->toUpper();
    advertisement.instance = *id;
    advertisement.statusFlags = byteAt(status->second, 20);
    return advertisement;
}

}  // namespace plumloft
