#include "shared-core/social_pasted_link_scanner.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/social_install_nag_redeemer.h"

namespace plumloft {
namespace {

std::vector<QString> texts(const std::vector<QUrl>& urls) {
    std::vector<QString> out;
    for (const QUrl& url : urls) {
        out.push_back(url.toString(QUrl::FullyEncoded));
    }
    return out;
}

TEST(SocialPastedLinkScannerTest, ScansPastedText) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<QString> expected;
    };
    const Case cases[] = {
        {"two links in text order",
         "watch https://youtu.be/abc and https://www.tiktok.com/@x/video/1 later",
         {"https://youtu.be/abc", "https://www.tiktok.com/@x/video/1"}},
        {"one link broken by a line break",
         "  https://www.instagram.com/p/Cx1\ny2z3/?igsh=abc  \n",
         {"https://www.instagram.com/p/Cx1y2z3/?igsh=abc"}},
        {"the joined link beats the one link found", "https://www.example.com/a b", {"https://www.example.com/ab"}},
        {"two links found are kept even when joining would give one",
         "https://www.exam ple.com/a",
         {"https://www.exam", "http://ple.com/a"}},
        {"mail only", "write to me@example.com", {}},
        {"no link", "just some words", {}},
        {"one link in a sentence keeps the detector's result", "see https://a.example.com/x today", {"https://a.example.com/x"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(SocialPastedLinkScanner::scan(QString::fromUtf8(c.text))), c.expected) << c.name;
    }
    EXPECT_EQ(texts(SocialPastedLinkScanner::links("ftp://files.example.com/a www.example.com")),
              std::vector<QString>{"http://www.example.com"});
    EXPECT_TRUE(SocialPastedLinkScanner::isWebURL(QUrl("HTTPS://x.com")));
    EXPECT_FALSE(SocialPastedLinkScanner::isWebURL(QUrl("mailto:x@y.com")));
}

TEST(SocialInstallNagRedeemerTest, RedeemsAppSearchLinks) {
    struct Case {
        const char* name;
        const char* link;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"second key after a non-URL",
         "https://app.example.com/"
         "nag?redirect_url=not%20a%20url&deep_link_value=snssdk1233%3A%2F%2Fsearch%3Fkeyword%3Dcute%2520cats",
         "https://www.tiktok.com/search?q=cute%20cats"},
        {"path form", "https://x/?af_dp=snssdk1233%3A%2F%2Fapp%2Fsearch%2F%3Fkeyword%3Ddogs",
         "https://www.tiktok.com/search?q=dogs"},
        {"upper-case host", "https://x/?redirect_url=SNSSDK1233%3A%2F%2FSEARCH%3Fkeyword%3Da%2Bb",
         "https://www.tiktok.com/search?q=a+b"},
        {"upper-case path is not search", "https://x/?af_dp=snssdk1233%3A%2F%2Fapp%2FSEARCH%3Fkeyword%3Dx", std::nullopt},
        {"keyword of spaces", "https://x/?af_dp=snssdk1233%3A%2F%2Fsearch%3Fkeyword%3D%2520%2520", std::nullopt},
        {"not a search link", "https://x/?af_dp=snssdk1233%3A%2F%2Fuser%2F1", std::nullopt},
        {"other app", "https://x/?af_dp=otherapp%3A%2F%2Fsearch%3Fkeyword%3Dx", std::nullopt},
        {"no query", "https://x/", std::nullopt},
        {"key names are case-sensitive", "https://x/?Redirect_URL=snssdk1233%3A%2F%2Fsearch%3Fkeyword%3Dx", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto result = SocialInstallNagRedeemer::redeem(QUrl(QString::fromUtf8(c.link)));
        const std::optional<QString> text = result ? std::optional<QString>(result->toString(QUrl::FullyEncoded)) : std::nullopt;
        EXPECT_EQ(text, c.expected) << c.name;
    }
    // The keyword goes out as it came, only encoded.
    const auto special = SocialInstallNagRedeemer::searchURL(QUrl("snssdk1233://search?keyword=%20a%26b%23c%25d"));
    ASSERT_TRUE(special);
    EXPECT_EQ(special->toString(QUrl::FullyEncoded), "https://www.tiktok.com/search?q=%20a%26b%23c%25d");
}

}  // namespace
}  // namespace plumloft
