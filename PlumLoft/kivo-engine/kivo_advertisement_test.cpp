#include "PlumLoft/kivo-engine/kivo_advertisement.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

const Date kHeard = Date::fromSecondsSince1970(1'800'000'000);

QByteArray bytes(const char* hex) {
    return QByteArray::fromHex(hex);
}

// 00 E7, the namespace, the instance A1B2C3D4E5F6.
const char kEddystone[] =
    "00E7"
    "00112233445566778899"
    "A1B2C3D4E5F6";

// "KIV", version 1, the reserved pair, the signature, the id, model 2, 3028 mV, status 8 and one more byte.
QByteArray statusFrame(const char* reserved = "0000", const char* rest = "0200D40B08FF") {
    return QByteArray("KIV\x01") + bytes(reserved) + QByteArray(kKivoStatusSignature) + bytes("A1B2C3D4E5F6") + bytes(rest);
}

TEST(KivoAdvertisementTest, EddystoneFrames) {
    const KivoEddystoneUid expected{QStringLiteral("00112233445566778899"), QStringLiteral("A1B2C3D4E5F6")};
    EXPECT_EQ(parseEddystoneUID(bytes(kEddystone)), expected);
    EXPECT_EQ(parseEddystoneUID(bytes(kEddystone) + bytes("0000")), expected) << "reserved bytes are not read";

    QByteArray url = bytes(kEddystone);
    url[0] = 0x10;
    EXPECT_EQ(parseEddystoneUID(url), std::nullopt);
    EXPECT_EQ(parseEddystoneUID(bytes(kEddystone).left(17)), std::nullopt);
    EXPECT_EQ(hexString(bytes("0AFF")), QStringLiteral("0AFF"));
}

TEST(KivoAdvertisementTest, StatusFrames) {
    const auto full = parseStatusFrame(statusFrame());
    ASSERT_TRUE(std::holds_alternative<KivoStatusFrame>(full));
    EXPECT_EQ(std::get<KivoStatusFrame>(full), (KivoStatusFrame{QStringLiteral("A1B2C3D4E5F6"), 2, 3028, 8}));

    const auto reserved = statusFrame("1234");
    EXPECT_EQ(std::get<KivoBluetoothError>(parseStatusFrame(reserved)).kind, KivoBluetoothError::Case::invalidHeader);
    EXPECT_EQ(parseStatusFrameId(reserved), QStringLiteral("A1B2C3D4E5F6"));

    const auto shortFrame = statusFrame().left(21);
    const auto error = std::get<KivoBluetoothError>(parseStatusFrame(shortFrame));
    EXPECT_EQ(error.errorDescription(), QStringLiteral("Invalid frame length - expected 22 bytes, got 21"));
    EXPECT_EQ(parseStatusFrameId(shortFrame), std::nullopt);

    struct Case {
        const char* name;
        int index;
        char value;
    };
    const Case broken[] = {{"magic", 0, 'X'}, {"version", 3, 0x02}, {"signature", 9, 0x00}};
    for (const Case& c : broken) {
        QByteArray frame = statusFrame();
        frame[c.index] = c.value;
        EXPECT_EQ(std::get<KivoBluetoothError>(parseStatusFrame(frame)).errorDescription(),
                  QStringLiteral("Invalid Kivo frame header"))
            << c.name;
        EXPECT_EQ(parseStatusFrameId(frame), std::nullopt) << c.name;
    }
}

TEST(KivoAdvertisementTest, DecodingOneAdvertisement) {
    struct Case {
        const char* name;
        std::map<quint16, QByteArray> serviceData;
        std::optional<QString> namespaceText;
        std::optional<quint16> modelVersion;
        std::optional<quint16> battery;
        std::optional<quint8> status;
    };
    QByteArray otherNamespace = bytes(kEddystone);
    otherNamespace[2] = 0x7F;
    const Case cases[] = {
        {"eddystone", {{kKivoEddystoneService, bytes(kEddystone)}}, QStringLiteral("00112233445566778899"), {}, {}, {}},
        {"both frames: the Eddystone one wins",
         {{kKivoEddystoneService, bytes(kEddystone)}, {kKivoStatusService, statusFrame()}},
         QStringLiteral("00112233445566778899"),
         {},
         {},
         {}},
        {"status", {{kKivoStatusService, statusFrame()}}, QStringLiteral("KIV"), 2, 3028, 8},
        {"another namespace falls back to the status frame",
         {{kKivoEddystoneService, otherNamespace}, {kKivoStatusService, statusFrame()}},
         QStringLiteral("KIV"),
         2,
         3028,
         8},
        {"id only", {{kKivoStatusService, statusFrame("1234")}}, QStringLiteral("KIV"), {}, {}, 8},
        {"short status", {{kKivoStatusService, statusFrame().left(21)}}, std::nullopt, {}, {}, {}},
        {"another namespace alone", {{kKivoEddystoneService, otherNamespace}}, std::nullopt, {}, {}, {}},
        {"nothing", {}, std::nullopt, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeKivoAdvertisement(c.serviceData, -61, kHeard);
        ASSERT_EQ(decoded.has_value(), c.namespaceText.has_value());
        if (!decoded) {
            continue;
        }
        EXPECT_EQ(decoded->kivoId, QStringLiteral("PL-A1B2C3D4E5F6"));
        EXPECT_EQ(decoded->instance, QStringLiteral("A1B2C3D4E5F6"));
        EXPECT_EQ(decoded->namespaceText, *c.namespaceText);
        EXPECT_EQ(decoded->modelVersion, c.modelVersion);
        EXPECT_EQ(decoded->batteryMillivolts, c.battery);
        EXPECT_EQ(decoded->statusFlags, c.status);
        EXPECT_EQ(decoded->rssi, -61);
        EXPECT_EQ(decoded->timestamp, kHeard);
    }
    EXPECT_EQ(decodeKivoAdvertisement({{kKivoStatusService, statusFrame()}}, 127, kHeard)->rssi, 127) << "unfiltered";
}

}  // namespace
}  // namespace plumloft
