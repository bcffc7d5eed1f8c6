#include <QUrl>

#include "PlumLoft/browser/block_page_address.h"
#include "PlumLoft/model/url_matcher.h"
#include "fuzz/fuzz_targets.h"

namespace plumloft::fuzz {

// A page address as a browser reports it: made into the block page's address and recognised again, and read by
// the URL matcher that decides about it.
int blockPageAddress(const uint8_t* data, size_t size) {
    const QString address = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const std::optional<QUrl> page = QUrl(QStringLiteral("file:///usr/share/plumloft/Resources/block.html"));
    if (const auto blocked = blockURL(address, page)) {
        check(isOwnBlockPage(*blocked, page), "the block page does not know its own address");
    }
    isOwnBlockPage(address, page);
    URLMatcher::pageComponents(address);
    URLMatcher::normalizedURL(address);
    check(URLMatcher::isSamePage(address, address), "an address is not the same page as itself");
    return 0;
}

}  // namespace plumloft::fuzz
