#include "PlumLoft/cloud/loopback_http.h"

#include <gtest/gtest.h>

namespace plumloft {
namespace {

using LoopbackHTTP::Parse;
using Kind = LoopbackHTTP::Parse::Kind;

constexpr qsizetype kCap = 65536;

QByteArray post(const QByteArray& body, const QByteArray& extraHeaders = {}) {
    return "POST /callback HTTP/1.1\r\nHost: 127.0.0.1:4000\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
           extraHeaders + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

TEST(LoopbackHttp, ARequestArrivingInPiecesIsIncompleteUntilItsHeadAndBodyAreThere) {
    const QByteArray whole = post("state=abc&appleIdToken=t");
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        EXPECT_EQ(LoopbackHTTP::parse(whole.left(cut), kCap).kind, Kind::incomplete) << cut;
    }
    const Parse parsed = LoopbackHTTP::parse(whole + "trailing bytes are ignored", kCap);
    ASSERT_EQ(parsed.kind, Kind::request);
    EXPECT_EQ(parsed.request, (LoopbackHTTP::Request{"POST", "/callback", "application/x-www-form-urlencoded",
                                                     "state=abc&appleIdToken=t", "127.0.0.1:4000", ""}));
}

TEST(LoopbackHttp, TheCapCountsTheWholeRequestAndWhatTheHeadAnnounces) {
    // The announced length has five digits where the empty request has one.
    QByteArray exact = post(QByteArray(kCap - post("").size() - 4, 'a'));
    ASSERT_EQ(exact.size(), kCap);
    EXPECT_EQ(LoopbackHTTP::parse(exact, kCap).kind, Kind::request);
    EXPECT_EQ(LoopbackHTTP::parse(exact + "x", kCap).kind, Kind::tooLarge) << "one byte over is too large, whatever it holds";
    EXPECT_EQ(LoopbackHTTP::parse(QByteArray(kCap + 1, '\0'), kCap).kind, Kind::tooLarge);

    const QByteArray announcing = "POST /callback HTTP/1.1\r\nContent-Length: 70000\r\n\r\n";
    EXPECT_EQ(LoopbackHTTP::parse(announcing, kCap).kind, Kind::tooLarge) << "decided before any body byte";

    QByteArray head = "POST /callback HTTP/1.1\r\nX-Pad: ";
    const QByteArray tail = "\r\nContent-Length: 65236\r\n\r\n";
    head += QByteArray(300 - head.size() - tail.size(), 'p') + tail;
    ASSERT_EQ(head.size(), 300);
    EXPECT_EQ(LoopbackHTTP::parse(head, kCap).kind, Kind::incomplete);
    EXPECT_EQ(LoopbackHTTP::parse(head + QByteArray(65236, 'b'), kCap).kind, Kind::request);
}

TEST(LoopbackHttp, HeadersAndRequestLinesAreReadAsTheReaderAllows) {
    struct Case {
        const char* name;
        QByteArray bytes;
        Kind kind;
        QString method = {};
        QString path = {};
        QString body = {};
    };
    const std::vector<Case> cases{
        {"a lower-case header name is honoured", "POST /callback HTTP/1.1\r\ncontent-length: 2\r\n\r\nab", Kind::request, "POST",
         "/callback", "ab"},
        {"letters", "POST / HTTP/1.1\r\nContent-Length: ab\r\n\r\n", Kind::malformed},
        {"nothing", "POST / HTTP/1.1\r\nContent-Length:\r\n\r\n", Kind::malformed},
        {"minus one", "POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Kind::malformed},
        {"one and a half", "POST / HTTP/1.1\r\nContent-Length: 1.5\r\n\r\n", Kind::malformed},
        {"twenty digits", "POST / HTTP/1.1\r\nContent-Length: 12345678901234567890\r\n\r\n", Kind::malformed},
        {"a leading plus sign", "POST / HTTP/1.1\r\nContent-Length: +1\r\n\r\nz", Kind::request, "POST", "/", "z"},
        {"a signed zero", "POST / HTTP/1.1\r\nContent-Length: -0\r\n\r\n", Kind::request, "POST", "/", ""},
        {"a later length replaces an earlier one", "POST / HTTP/1.1\r\nContent-Length: 9\r\nContent-Length: 1\r\n\r\nq",
         Kind::request, "POST", "/", "q"},
        {"a head that is not UTF-8", "POST /\xff HTTP/1.1\r\n\r\n", Kind::malformed},
        {"a body that is not UTF-8 is replaced", "POST / HTTP/1.1\r\nContent-Length: 1\r\n\r\n\xff", Kind::request, "POST", "/",
         QString(QChar(0xFFFD))},
        {"only a method", "POST\r\n\r\n", Kind::malformed},
        {"several spaces, a query, a method in lower case", "  post   /callback?x=1   HTTP/1.1 \r\n\r\n", Kind::request, "post",
         "/callback", ""},
        {"a target that begins with a question mark", "GET ?x HTTP/1.1\r\n\r\n", Kind::request, "GET", "", ""},
        {"no length: no body, whatever follows", "POST /callback HTTP/1.1\r\n\r\nstate=1", Kind::request, "POST", "/callback",
         ""},
        {"bare line feeds never complete", "POST /callback HTTP/1.1\nContent-Length: 0\n\n", Kind::incomplete},
        {"a line without a colon is skipped", "GET / HTTP/1.1\r\nnonsense\r\n\r\n", Kind::request, "GET", "/", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parse parsed = LoopbackHTTP::parse(c.bytes, kCap);
        ASSERT_EQ(parsed.kind, c.kind);
        if (c.kind == Kind::request) {
            EXPECT_EQ(parsed.request.method, c.method);
            EXPECT_EQ(parsed.request.path, c.path);
            EXPECT_EQ(parsed.request.body, c.body);
        }
    }
}

TEST(LoopbackHttp, FormsDecodeAsBrowsersEncodeThem) {
    struct Case {
        const char* body;
        std::map<QString, QString> expected;
    };
    const std::vector<Case> cases{
        {"a=1&a=2", {{"a", "1"}}},     {"a", {{"a", ""}}},
        {"&&a=1&", {{"a", "1"}}},      {"a+b=c%20d", {{"a b", "c d"}}},
        {"x=%zz", {{"x", "%zz"}}},     {"x=%2B+", {{"x", "+ "}}},
        {"x=a=b", {{"x", "a=b"}}},     {"x=%C3%A9", {{"x", QStringLiteral("\u00e9")}}},
        {"x=%C3+y", {{"x", "%C3 y"}}}, {"=empty", {{"", "empty"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoopbackHTTP::parseForm(QString::fromUtf8(c.body)), c.expected) << c.body;
    }
}

TEST(LoopbackHttp, ResponsesAndPagesAreCompleteAndEscaped) {
    EXPECT_EQ(
        LoopbackHTTP::response("404 Not Found", "Not found"),
        "HTTP/1.1 404 Not Found\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 9\r\nCache-Control: no-store\r\n"
        "Referrer-Policy: no-referrer\r\nConnection: close\r\n\r\nNot found");
    EXPECT_TRUE(LoopbackHTTP::response("200 OK", QStringLiteral("\u00e9")).contains("Content-Length: 2\r\n"))
        << "bytes, not characters";

    const QString page = LoopbackHTTP::page("Fish & <Chips>", "Say \"hi\" it's fine");
    EXPECT_TRUE(page.startsWith("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"));
    EXPECT_TRUE(page.contains("<h1>Fish &amp; &lt;Chips&gt;</h1><p>Say &quot;hi&quot; it's fine</p>"));
    EXPECT_TRUE(page.endsWith("</p></div></main></body></html>"));
    EXPECT_FALSE(page.contains('\n'));
}

}  // namespace
}  // namespace plumloft
