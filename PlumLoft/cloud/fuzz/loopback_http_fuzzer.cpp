// Fuzz target of the loopback sign-in exchange: any bytes a local program sends must give a verdict without
// crashing, and the verdicts must agree with each other.
#include <cstdint>
#include <cstdlib>

#include "PlumLoft/cloud/loopback_http.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plumloft;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const qsizetype cap : {qsizetype(64), qsizetype(65536), bytes.size()}) {
        const LoopbackHTTP::Parse verdict = LoopbackHTTP::parse(bytes, cap);
        if (bytes.size() > cap) {
            require(verdict.kind == LoopbackHTTP::Parse::Kind::tooLarge);
            continue;
        }
        if (verdict.kind == LoopbackHTTP::Parse::Kind::incomplete || verdict.kind == LoopbackHTTP::Parse::Kind::tooLarge) {
            continue;
        }
        require(bytes.contains("\r\n\r\n"));
        if (verdict.kind == LoopbackHTTP::Parse::Kind::request && bytes.size() < cap) {
            // Bytes after a complete request change nothing.
            require(LoopbackHTTP::parse(bytes + 'x', cap) == verdict);
            require(!verdict.request.method.isEmpty() && !verdict.request.path.contains(QLatin1Char('?')));
        }
    }
    const QString text = QString::fromUtf8(bytes);
    const auto form = LoopbackHTTP::parseForm(text);
    require(form.size() <= size_t(text.count(QLatin1Char('&')) + 1));
    const QByteArray answer = LoopbackHTTP::response(QStringLiteral("200 OK"), text);
    require(answer.endsWith(text.toUtf8()) &&
            answer.contains("Content-Length: " + QByteArray::number(text.toUtf8().size()) + "\r\n"));
    const QString page = LoopbackHTTP::page(text, text);
    require(page.count(QLatin1Char('<')) == LoopbackHTTP::page(QString(), QString()).count(QLatin1Char('<')));
    return 0;
}
