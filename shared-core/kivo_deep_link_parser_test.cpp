#include "shared-core/kivo_deep_link_parser.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(KivoDeepLinkParserTest, ParsesQueryThenPath) {
    struct Case {
        const char* link;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"https://links.example/s/i?id=ab12", "PL-AB12"},
        {"https://links.example/?ID=pl-ab12", "PL-AB12"},
        {"https://links.example/?id=PLAB12", "PL-PLAB12"},
        {"https://links.example/?ref=x&id=ab12", "PL-AB12"},
        {"https://links.example/s/cd34?id=&id=ab12", "PL-CD34"},  // the first, empty item sends parsing to the path
        {"https://links.example/?id=ab12%3Fx%3D1", "PL-AB12"},
        {"https://links.example/?id=a+b", "PL-A+B"},
        {"https://links.example/s/ab12", "PL-AB12"},
        {"https://links.example/S/ab12/anything", "PL-AB12"},
        {"https://links.example/s/q/ab12", "PL-AB12"},
        {"https://links.example/s/N/ab12/", "PL-AB12"},
        {"https://links.example/s/q/%20", std::nullopt},
        {"https://links.example/s/q", std::nullopt},
        {"https://links.example/s/b/ab12", std::nullopt},
        {"https://links.example/s/i/ab12", std::nullopt},
        {"https://links.example/s", std::nullopt},
        {"https://links.example/s/", std::nullopt},
        {"https://links.example/x/ab12", std::nullopt},
        {"https://links.example", std::nullopt},
        {"plumloft://kivo/s/ef56", "PL-EF56"},
        // Blank codes are no identifier (not the empty string).
        {"https://links.example/?id=%20%20", std::nullopt},
        {"https://links.example/s/%20%20", std::nullopt},
        {"https://links.example/s/%26", "PL-&"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KivoDeepLinkParser::parse(QUrl(QString::fromUtf8(c.link))), c.expected) << c.link;
    }
}

TEST(KivoDeepLinkParserTest, Normalize) {
    EXPECT_EQ(KivoDeepLinkParser::normalize("  ab12 \n"), "PL-AB12");
    EXPECT_EQ(KivoDeepLinkParser::normalize(""), "");
    EXPECT_EQ(KivoDeepLinkParser::normalize("  "), "");
    EXPECT_EQ(KivoDeepLinkParser::normalize("&"), "PL-&");
    EXPECT_EQ(KivoDeepLinkParser::normalize("?&?"), "PL-?&?");
    EXPECT_EQ(KivoDeepLinkParser::normalize("&&ab?cd"), "PL-AB");
    EXPECT_EQ(KivoDeepLinkParser::normalize("Pl-x1"), "PL-X1");
}

}  // namespace
}  // namespace plumloft
