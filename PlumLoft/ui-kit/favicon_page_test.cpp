#include "PlumLoft/ui-kit/favicon_page.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/favicon_key.h"
#include "shared-contracts/testing/qt_printers.h"

namespace plumloft::favicon {
namespace {

const QUrl kBase(QStringLiteral("https://example.com/start/"));

std::vector<QString> texts(const std::vector<QUrl>& urls) {
    std::vector<QString> result;
    for (const QUrl& url : urls) {
        result.push_back(url.toString());
    }
    return result;
}

TEST(FaviconPageTest, IconLinksAreFoundResolvedAndRankedBySizeAndKind) {
    const struct {
        const char* name;
        const char* page;
        std::vector<QString> links;
    } cases[] = {
        {"apple-touch icon ranks above a plain one",
         R"(<link rel="icon" href="/favicon.ico"><link rel="apple-touch-icon" sizes="180x180" href="touch.png">)",
         {QStringLiteral("https://example.com/start/touch.png"), QStringLiteral("https://example.com/favicon.ico")}},
        {"capitals, single quotes and a bare href",
         R"(<LINK REL='Shortcut Icon' HREF=/img/fav.png>)",
         {QStringLiteral("https://example.com/img/fav.png")}},
        {"not an icon", R"(<link rel="stylesheet" href="/site.css">)", {}},
        {"svg by its name, in capitals", R"(<link rel="icon" href="/logo.SVG">)", {}},
        {"svg by its type", R"(<link rel="icon" type="image/svg+xml" href="/logo">)", {}},
        {"svg before a query counts as a name that does not end in .svg",
         R"(<link rel="icon" href="/logo.svg?v=2">)",
         {QStringLiteral("https://example.com/logo.svg?v=2")}},
        {"the rel pattern also matches inside data-rel",
         R"(<link data-rel="icon" rel="stylesheet" href="/x.png">)",
         {QStringLiteral("https://example.com/x.png")}},
        {"no href", R"(<link rel="icon">)", {}},
        {"sizes any, 32 and a blank before 32x32 score 16, 32 and 16",
         R"(<link rel="icon" sizes="any" href="/a.png"><link rel="icon" sizes="32" href="/b.png">)"
         R"(<link rel="icon" sizes=" 32x32" href="/c.png">)",
         {QStringLiteral("https://example.com/b.png"), QStringLiteral("https://example.com/a.png"),
          QStringLiteral("https://example.com/c.png")}},
        {"a network-path reference takes the base's scheme",
         R"(<link rel="icon" href="//cdn.example.net/i.png">)",
         {QStringLiteral("https://cdn.example.net/i.png")}},
        {"an absurd size saturates instead of overflowing",
         R"(<link rel="icon" sizes="64x64" href="/a.png"><link rel="apple-touch-icon" sizes="9223372036854775807x1" href="/b.png">)",
         {QStringLiteral("https://example.com/b.png"), QStringLiteral("https://example.com/a.png")}},
        {"a tag without a closing bracket is no tag", R"(<link rel="icon" href="/a.png")", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts(parseIconLinks(QString::fromUtf8(c.page), kBase)), c.links) << c.name;
    }
}

TEST(FaviconPageTest, SizesGiveTheirFirstNumber) {
    const struct {
        const char* sizes;
        std::optional<int64_t> value;
    } cases[] = {
        {"32x32", 32},
        {"16x16 32x32", 16},
        {"192X192", 192},
        {"any", std::nullopt},
        {" 32x32", std::nullopt},
        {"+48x48", 48},
        {"-5x-5", -5},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"12a", std::nullopt},
        {"99999999999999999999x1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseIconSize(QString::fromUtf8(c.sizes)), c.value) << c.sizes;
    }
}

TEST(FaviconPageTest, PageTextIsUtf8ElseLatin1AndOnlyItsHead) {
    EXPECT_EQ(decodePageText(QByteArray("caf\xc3\xa9")), QStringLiteral("café"));
    EXPECT_EQ(decodePageText(QByteArray("caf\xe9")), QStringLiteral("café")) << "not UTF-8: read as Latin-1";

    QByteArray page = QByteArray(kPageTextBytes, ' ');
    page += R"(<link rel="icon" href="/late.png">)";
    EXPECT_TRUE(parseIconLinks(decodePageText(page), kBase).empty()) << "a link past the examined head is not seen";
}

TEST(FaviconKeyTest, OnlyPlainHostNamesAreFetched) {
    const struct {
        const char* key;
        std::optional<const char*> host;
    } cases[] = {
        {"example.com", "example.com"},     {"Example.COM", "example.com"},
        {"example.com.", "example.com"},    {"bücher.de", "xn--bcher-kva.de"},
        {"localhost", "localhost"},         {"my-site.co.uk", "my-site.co.uk"},
        {"example.com..", std::nullopt},    {"a..b", std::nullopt},
        {".example.com", std::nullopt},     {"", std::nullopt},
        {"example.com:8080", std::nullopt}, {"example.com/path", std::nullopt},
        {"user@example.com", std::nullopt}, {"../../etc/passwd", std::nullopt},
        {"exa mple.com", std::nullopt},     {"example.com\r\nHost: evil", std::nullopt},
        {"*.example.com", std::nullopt},    {"example.com?x", std::nullopt},
        {"example.com#x", std::nullopt},    {"ex%61mple.com", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto host = fetchHost(QString::fromUtf8(c.key));
        EXPECT_EQ(host, c.host ? std::optional<QString>(QString::fromUtf8(*c.host)) : std::nullopt) << c.key;
    }
    EXPECT_TRUE(fetchHost(QString(63, QLatin1Char('a')) + QLatin1Char('.') + QString(63, QLatin1Char('b')) + QLatin1Char('.') +
                          QString(63, QLatin1Char('c')) + QLatin1Char('.') + QString(61, QLatin1Char('d'))));
    EXPECT_FALSE(fetchHost(QString(250, QLatin1Char('a')) + QStringLiteral(".com"))) << "longer than 253 characters";
}

TEST(FaviconKeyTest, CacheFilesAreNamedByADigestOfTheKey) {
    const QString name = cacheFileName(QStringLiteral("../../.config/autostart/x"));
    EXPECT_EQ(name.size(), 64 + 4);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".png")));
    EXPECT_FALSE(name.contains(QLatin1Char('/')));
    EXPECT_NE(cacheFileName(QStringLiteral("a.com")), cacheFileName(QStringLiteral("b.com")));
    EXPECT_EQ(cacheFileName(QStringLiteral("a.com")), cacheFileName(QStringLiteral("a.com")));
}

}  // namespace
}  // namespace plumloft::favicon
