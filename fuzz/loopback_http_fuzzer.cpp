#include "PlumLoft/cloud/loopback_http.h"
#include "fuzz/fuzz_targets.h"

namespace plumloft::fuzz {

// The loopback sign-in exchange: any bytes a local program sends must give a verdict, and the verdicts must
// agree with each other.
int loopbackHttp(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const qsizetype cap : {qsizetype(64), qsizetype(65536), bytes.size()}) {
        const LoopbackHTTP::Parse verdict = LoopbackHTTP::parse(bytes, cap);
        if (bytes.size() > cap) {
            check(verdict.kind == LoopbackHTTP::Parse::Kind::tooLarge, "more than the cap is too large");
            continue;
        }
        if (verdict.kind == LoopbackHTTP::Parse::Kind::incomplete || verdict.kind == LoopbackHTTP::Parse::Kind::tooLarge) {
            continue;
        }
        check(bytes.contains("\r\n\r\n"), "a verdict before the end of the head");
        if (verdict.kind == LoopbackHTTP::Parse::Kind::request && bytes.size() < cap) {
            check(LoopbackHTTP::parse(bytes + 'x', cap) == verdict, "bytes after a complete request change it");
            check(!verdict.request.method.isEmpty() && !verdict.request.path.contains(QLatin1Char('?')),
                  "a request without a method, or a path with its query");
        }
    }
    const QString text = QString::fromUtf8(bytes);
    const auto form = LoopbackHTTP::parseForm(text);
    check(form.size() <= size_t(text.count(QLatin1Char('&')) + 1), "more form fields than separators allow");
    const QByteArray answer = LoopbackHTTP::response(QStringLiteral("200 OK"), text);
    check(
        answer.endsWith(text.toUtf8()) && answer.contains("Content-Length: " + QByteArray::number(text.toUtf8().size()) + "\r\n"),
        "an answer without its body or with a wrong length");
    const QString page = LoopbackHTTP::page(text, text);
    check(page.count(QLatin1Char('<')) == LoopbackHTTP::page(QString(), QString()).count(QLatin1Char('<')),
          "page text that became markup");
    return 0;
}

}  // namespace plumloft::fuzz
