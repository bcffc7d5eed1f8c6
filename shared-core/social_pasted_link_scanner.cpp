#include "shared-core/social_pasted_link_scanner.h"

#include "platform/foundation/text.h"
#include "shared-core/link_detector.h"
#include "shared-core/web_url.h"

namespace plumloft::SocialPastedLinkScanner {

bool isWebURL(const QUrl& url) {
    return web_url::isHttpOrHttps(url);
}

std::vector<QUrl> links(const QString& text) {
    std::vector<QUrl> out;
    for (const LinkDetector::Link& link : LinkDetector::detect(text)) {
        if (isWebURL(link.url)) {
            out.push_back(link.url);
        }
    }
    return out;
}

std::vector<QUrl> scan(const QString& pastedText) {
    const QString trimmed = text::trimmed(pastedText);
    std::vector<QUrl> found = links(trimmed);
    if (found.size() >= 2) {
        return found;
    }
    QString joined;
    joined.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (!c.isSpace()) {
            joined += c;
        }
    }
    if (const auto url = web_url::parse(joined); url && isWebURL(*url)) {
        return {*url};
    }
    return found;
}

}  // namespace plumloft::SocialPastedLinkScanner
