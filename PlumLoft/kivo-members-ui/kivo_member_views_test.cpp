#include "PlumLoft/kivo-members-ui/kivo_member_views.h"

#include <gtest/gtest.h>
#include <zbar.h>

#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-members-ui/kivo_invite_sheet.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/pasteboard/fake_pasteboard.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

KivoMemberDisplay memberDevice(const char* id, const char* user, const char* name, const char* platform, bool owner = false,
                               bool thisDevice = false) {
    return {QString::fromLatin1(id),
            QString::fromLatin1(user),
            QString::fromUtf8(name),
            QString::fromLatin1(id),
            QString::fromLatin1(platform),
            owner,
            thisDevice};
}

// The text of every QR code zbar finds in the image.
std::vector<QString> decodeQr(const QImage& image) {
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<uchar> pixels;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        pixels.insert(pixels.end(), line, line + gray.width());
    }
    zbar::ImageScanner scanner;
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::Image frame(gray.width(), gray.height(), "Y800", pixels.data(), pixels.size());
    scanner.scan(frame);
    std::vector<QString> texts;
    for (auto symbol = frame.symbol_begin(); symbol != frame.symbol_end(); ++symbol) {
        texts.push_back(QString::fromStdString(symbol->get_data()));
    }
    frame.set_data(nullptr, 0);
    return texts;
}

class KivoMemberViewsTest : public testing::KivoScreenTest {
protected:
    static void expectGolden(HeadlessHost& host, const char* name) { KivoScreenTest::expectGolden(host, __FILE__, name); }
};

TEST_F(KivoMemberViewsTest, TheInviteQrCodeReadsBackAsTheLink) {
    FakePasteboard pasteboard;
    Kivo kivo = testing::makeKivo(QStringLiteral("K 1&2"));
    kivo.name = QStringLiteral("Study");
    int closed = 0;
    HeadlessHost sheet([&] { return KivoInviteSheet(kivo, QStringLiteral("join.example"), [&] { ++closed; }); }, QSizeF(400, 470),
                       plumloft::testing::appEnvironment());
    const QString link = QStringLiteral("https://join.example/s/i?id=K%201%262");
    EXPECT_TRUE(sheet.findText("Invite to Study"));
    EXPECT_TRUE(sheet.findText(link));
    EXPECT_EQ(decodeQr(sheet.snapshot(1.0)), std::vector<QString>{link});
    expectGolden(sheet, "invite_sheet");

    sheet.findText("Copy link").tap();
    EXPECT_EQ(pasteboard.string(), link);
    sheet.pressKey(viewkit::Key::Return);
    EXPECT_EQ(closed, 1);

    HeadlessHost unset([&] { return KivoInviteSheet(kivo, QString(), [] {}); }, QSizeF(400, 240),
                       plumloft::testing::appEnvironment());
    EXPECT_FALSE(unset.find(Query::id(QStringLiteral("inviteQrCode"))));
    EXPECT_FALSE(unset.findText("Copy link"));
    EXPECT_TRUE(unset.findText("Invite links are not set up on this computer."));
}

TEST_F(KivoMemberViewsTest, AvatarsShowOwnerPresenceAndTheCurrentUser) {
    const auto groups = memberGroups(
        {memberDevice("a-mac", "A", "Ann Marie Lee", "macos", true, true), memberDevice("b-phone", "B", "bo", "ios")},
        std::nullopt);
    HeadlessHost grid(
        [&] {
            return viewkit::HStack(viewkit::VerticalAlignment::top(), 16,
                                   {KivoMemberAvatar(groups[0], true, true, QStringLiteral("Inside")),
                                    KivoMemberAvatar(groups[1], false, false, std::nullopt)})
                .padding(16)
                .background(DSColor::bgPrimary())
                .colorScheme(viewkit::ColorScheme::Dark);
        },
        QSizeF(276, 150), plumloft::testing::appEnvironment());
    EXPECT_TRUE(grid.findText("AM"));
    EXPECT_TRUE(grid.findText("Ann (You)"));
    EXPECT_TRUE(grid.findText("b"));
    EXPECT_TRUE(grid.findText("bo"));
    expectGolden(grid, "member_avatars");
}

// The stored platform stays as the phone and the cloud spell it; the person reads it lower-cased. Only this
// computer is known to run Linux under the "macos" every desktop stores; another member's "macos" may be a Mac.
TEST(KivoDevicePlatformLabelTest, StoredPlatformsReadLowerCased) {
    const struct {
        const char* platform;
        bool thisDevice;
        const char* label;
    } cases[] = {
        {"macos", true, "linux"},      {"MacOS", true, "linux"},        {"macos", false, "macos"},
        {"MacOS", false, "macos"},     {"IOS", false, "ios"},           {"ios", true, "ios"},
        {"Windows", false, "windows"}, {" Android ", false, "android"}, {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kivoDevicePlatformLabel(QString::fromLatin1(c.platform), c.thisDevice), QString::fromLatin1(c.label))
            << c.platform << (c.thisDevice ? " (this computer)" : "");
    }
}

TEST_F(KivoMemberViewsTest, DetailsShowEachDeviceAndWhetherTheKivoBlocksIt) {
    const auto group =
        memberGroups({memberDevice("laptop", "A", "Ann Lee", "MacOS", true, true), memberDevice("pc", "A", "Ann", "Windows"),
                      memberDevice("phone", "A", "Ann", "ios"), memberDevice("tablet", "A", "Ann", "ipados")},
                     std::nullopt)
            .front();
    const std::map<QString, DeviceStatusValue> values = {{"laptop", DeviceStatusValue::outside},
                                                         {"pc", DeviceStatusValue::inside},
                                                         {"phone", DeviceStatusValue::bluetoothDisabled}};
    const KivoDeviceStatusLookup lookup = [&](const QString& id) -> std::optional<DeviceStatusValue> {
        const auto it = values.find(id);
        return it == values.end() ? std::nullopt : std::optional(it->second);
    };
    Kivo away = testing::makeKivo();
    away.modeRaw = QStringLiteral("outside");
    int closed = 0;
    struct Case {
        const char* name;
        Kivo kivo;
        bool blockingActive;
        std::vector<QString> badges;
    };
    const Case cases[] = {
        {"an away Kivo blocks devices that are not inside", away, true, {"Blocking", "Not Blocking", "Blocking"}},
        {"a near Kivo blocks devices inside", testing::makeKivo(), true, {"Not Blocking", "Blocking", "Not Blocking"}},
        {"off schedule nothing blocks", away, false, {"Not Blocking", "Not Blocking", "Not Blocking"}},
    };
    for (const Case& c : cases) {
        HeadlessHost sheet([&] { return KivoMemberDetailsSheet(group, c.kivo, c.blockingActive, lookup, [&] { ++closed; }); },
                           QSizeF(440, 600), plumloft::testing::appEnvironment());
        EXPECT_TRUE(sheet.findText("Member Details")) << c.name;
        EXPECT_TRUE(sheet.findText("4 devices")) << c.name;
        std::vector<QString> badges;
        for (const char* id : {"laptop", "pc", "phone"}) {
            const QString row = sheet.find(Query::id(QStringLiteral("device-") + QLatin1String(id))).text();
            badges.push_back(row.endsWith(QLatin1String("Not Blocking")) ? QStringLiteral("Not Blocking")
                             : row.endsWith(QLatin1String("Blocking"))   ? QStringLiteral("Blocking")
                                                                         : row);
        }
        EXPECT_EQ(badges, c.badges) << c.name;
        const QString unknown = sheet.find(Query::id(QStringLiteral("device-tablet"))).text();
        EXPECT_FALSE(unknown.contains(QLatin1String("Blocking"))) << c.name << ": no presence, no badge";
        EXPECT_TRUE(sheet.find(Query::id(QStringLiteral("device-pc"))).text().contains(QLatin1String("windows")));
        EXPECT_TRUE(sheet.find(Query::id(QStringLiteral("device-laptop"))).text().contains(QLatin1String("linux")))
            << c.name << ": the system it runs, not the stored \"MacOS\"";
        EXPECT_TRUE(sheet.findText("This computer")) << c.name;
        if (c.blockingActive && QString::fromLatin1(c.name).startsWith(QLatin1String("an away"))) {
            expectGolden(sheet, "member_details");
        }
        sheet.findText("Done").tap();
    }
    EXPECT_EQ(closed, 3);
}

}  // namespace
}  // namespace plumloft
