#include <QUrl>

#include "PlumLoft/ui-kit/favicon_page.h"
#include "fuzz/fuzz_targets.h"

namespace plumloft::fuzz {

// A downloaded home page read for its icon links and their sizes: any bytes a web site sends must give
// absolute addresses or none.
int faviconPage(const uint8_t* data, size_t size) {
    using namespace plumloft::favicon;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = decodePageText(bytes);
    check(text.size() <= kPageTextBytes, "more characters than bytes examined");
    static const QUrl base(QStringLiteral("https://example.com/dir/page.html"));
    const std::vector<QUrl> links = parseIconLinks(text, base);
    for (const QUrl& link : links) {
        check(link.isValid() && !link.isRelative(), "an icon link that is not an absolute address");
    }
    check(links.size() <= size_t(text.count(QStringLiteral("<link"), Qt::CaseInsensitive)), "more icons than link tags");
    (void)parseIconSize(text.left(64));
    return 0;
}

}  // namespace plumloft::fuzz
