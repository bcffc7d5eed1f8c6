#include "PlumLoft/browser/block_page_address.h"

#include <gtest/gtest.h>

#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

TEST(BlockPageAddressTest, EncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(percentEncodedTarget(QStringLiteral("a b/c?d=1&e#f")), QStringLiteral("a%20b%2Fc%3Fd%3D1%26e%23f"));
    EXPECT_EQ(percentEncodedTarget(QStringLiteral("x~y-z_1.2é")), QStringLiteral("x~y-z_1.2%C3%A9"));
    EXPECT_EQ(percentEncodedTarget(QStringLiteral("\"\\%")), QStringLiteral("%22%5C%25"));
    const QChar lone[] = {QChar(0xD800)};
    EXPECT_FALSE(percentEncodedTarget(QString(lone, 1)));
}

TEST(BlockPageAddressTest, BlockURLPutsTheEncodedAddressInTheQuery) {
    const auto page = blockPageURL(QStringLiteral("/opt/Plum Loft/Resources"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->toString(QUrl::FullyEncoded),
              QStringLiteral("file:///opt/Plum%20Loft/Resources/PlumLoftFirefoxExtension/block.html"));
    EXPECT_EQ(blockURL(QStringLiteral("a b/c?d=1&e#f"), page),
              QStringLiteral(
                  "file:///opt/Plum%20Loft/Resources/PlumLoftFirefoxExtension/block.html?targetURL=a%20b%2Fc%3Fd%3D1%26e%23f"));
    EXPECT_FALSE(blockURL(QStringLiteral("https://example.com"), std::nullopt));
    EXPECT_FALSE(blockPageURL(std::nullopt));
}

TEST(BlockPageAddressTest, RecognisesTheBlockPageWhateverItsQueryOrFragment) {
    const auto page = blockPageURL(QStringLiteral("/opt/plumloft/Resources"));
    const std::pair<const char*, bool> cases[] = {
        {"file:///opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html?targetURL=x#design=2", true},
        {"file://localhost/opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html", true},
        {"file:///opt/plumloft/Resources/./PlumLoftFirefoxExtension/../PlumLoftFirefoxExtension/block.html", true},
        {"file:///usr/local/share/plumloft/Resources/PlumLoftFirefoxExtension/block.html?targetURL=y", true},
        {"file://otherhost/opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html", false},
        {"https://opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html", false},
        {"file:///home/me/PlumLoftFirefoxExtension/block.html", false},
        {"file:///home/me/share/plumloft-copy/Resources/PlumLoftFirefoxExtension/block.html", false},
        {"not a url at all %%", false},
        // The extension's own copies.
        {"chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/block.html?targetURL=https%3A%2F%2Fa.example%2F#design=2", true},
        {"moz-extension://0b6b6a3e-3f2b-4f8e-9d6c-1a2b3c4d5e6f/block.html?targetURL=x", true},
        {"chrome-extension://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/block.html?targetURL=x", false},
        {"chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/other.html?block.html", false},
    };
    for (const auto& [address, own] : cases) {
        EXPECT_EQ(isOwnBlockPage(QString::fromLatin1(address), page), own) << address;
    }
}

TEST(BlockPageAddressTest, WebAppURLIsTheLaunchersStartAddress) {
    RunningApplication app;
    app.bundleIdentifier = QStringLiteral("com.google.Chrome.app.abcdefghijklmnopabcdefghijklmnop");
    EXPECT_FALSE(webAppURL(app));
    app.webAppStartURL = QStringLiteral("https://mail.example.com/");
    EXPECT_EQ(webAppURL(app), QStringLiteral("https://mail.example.com/"));
    app.webAppStartURL = QString();
    EXPECT_FALSE(webAppURL(app));
}

}  // namespace
}  // namespace plumloft
