#include "shared-core/link_detector.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

std::vector<QString> found(const QString& text) {
    std::vector<QString> out;
    for (const auto& link : LinkDetector::detect(text)) {
        out.push_back(link.url.toString(QUrl::FullyEncoded));
    }
    return out;
}

TEST(LinkDetectorTest, FindsLinksInMessyRealWorldText) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<QString> links;
    };
    const Case cases[] = {
        {"sentence end",
         "omg look at this!! https://www.instagram.com/p/Cx1y2z3/?igshid=MzRlODBiNWFlZA==.",
         {"https://www.instagram.com/p/Cx1y2z3/?igshid=MzRlODBiNWFlZA=="}},
        {"parenthesised", "(source: https://example.com/a/b)", {"https://example.com/a/b"}},
        {"balanced parentheses kept",
         "see https://en.wikipedia.org/wiki/Foo_(bar), ok",
         {"https://en.wikipedia.org/wiki/Foo_(bar)"}},
        {"markdown", "[my post](https://x.com/someone/status/1234567890)", {"https://x.com/someone/status/1234567890"}},
        {"html attribute",
         R"(<a href="https://www.youtube.com/watch?v=dQw4w9WgXcQ">clip</a>)",
         {"https://www.youtube.com/watch?v=dQw4w9WgXcQ"}},
        {"www without scheme", "go to www.youtube.com/watch?v=abc&t=10s now", {"http://www.youtube.com/watch?v=abc&t=10s"}},
        {"bare domain with handle", "follow me on tiktok.com/@someone...", {"http://tiktok.com/@someone"}},
        {"two links on lines",
         "first: https://a.example.com/1\nsecond:\thttp://b.example.org/2?x=1#top",
         {"https://a.example.com/1", "http://b.example.org/2?x=1#top"}},
        {"e-mail", "write to someone.name+tag@mail.example.co.uk, thanks", {"mailto:someone.name+tag@mail.example.co.uk"}},
        {"quoted in typographic quotes", "\u201chttps://reddit.com/r/cats\u201d", {"https://reddit.com/r/cats"}},
        {"ellipsis", "read https://news.example.com/story\u2026", {"https://news.example.com/story"}},
        {"emoji around", "\U0001F525https://example.com/\U0001F525", {"https://example.com/"}},
        {"upper-case scheme", "HTTPS://EXAMPLE.COM/Path", {"https://example.com/Path"}},
        {"port", "dev server at localhost.dev:8080/app", {"http://localhost.dev:8080/app"}},
        {"international domain", "https://b\u00fccher.de/k\u00e4se", {"https://xn--bcher-kva.de/k%C3%A4se"}},
        {"not links", "e.g. version 1.2.3, file.txt, end.I said, a@b, http://", {}},
        {"domain inside an e-mail is not a second link", "me@example.com", {"mailto:me@example.com"}},
        {"against Chinese text", "\u770b\u8fd9\u4e2ahttps://example.com/abc\u3002\u8c22\u8c22", {"https://example.com/abc"}},
        {"bare domain against Chinese text", "\u8bf7\u8bbf\u95eeexample.com\uff0c\u8c22\u8c22", {"http://example.com"}},
        {"e-mail against Japanese text", "\u9023\u7d61\u5148foo@example.jp\u307e\u3067", {"mailto:foo@example.jp"}},
        {"CJK list comma between links",
         "https://example.com/a\u3001https://example.org/b",
         {"https://example.com/a", "https://example.org/b"}},
        {"full-width parentheses", "\uff08https://example.com/a\uff09", {"https://example.com/a"}},
        {"em dash after a link", "Go to https://t.co/AbC123\u2014it's great", {"https://t.co/AbC123"}},
        {"zero-width space from a copied page", "https://example.com/a\u200bnext", {"https://example.com/a"}},
        {"no-break spaces around", "link:\u00a0https://example.com/a\u00a0next", {"https://example.com/a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(found(QString::fromUtf8(c.text)), c.links) << c.name;
    }
}

TEST(LinkDetectorTest, ReportsPositionsInTheText) {
    const QString text = "a https://x.com/b. c";
    const auto links = LinkDetector::detect(text);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(text.mid(links[0].start, links[0].length), "https://x.com/b");
}

}  // namespace
}  // namespace plumloft
