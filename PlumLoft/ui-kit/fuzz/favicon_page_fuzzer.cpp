// Fuzz target of a downloaded home page read for its icon links and their sizes values: any bytes a web site
// sends must give absolute addresses or none, without crashing. The seeds are in corpus/; the suite replays
// them through this entry point.

#include <QByteArray>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PlumLoft/ui-kit/favicon_page.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plumloft::favicon;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = decodePageText(bytes);
    require(text.size() <= kPageTextBytes);  // never more characters than bytes examined
    static const QUrl base(QStringLiteral("https://example.com/dir/page.html"));
    const std::vector<QUrl> links = parseIconLinks(text, base);
    for (const QUrl& link : links) {
        require(link.isValid() && !link.isRelative());
    }
    // A page never declares more icons than it has link tags.
    require(links.size() <= size_t(text.count(QStringLiteral("<link"), Qt::CaseInsensitive)));
    // The sizes parser on its own, over the head of the input.
    (void)parseIconSize(text.left(64));
    return 0;
}
