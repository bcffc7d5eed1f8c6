#include "PlumLoftMacCore/browser_socket_origin.h"

#include "platform/foundation/text.h"

namespace plumloft::BrowserSocketOrigin {
namespace {

bool isSpaceOrTab(QChar c) {
    return c == u' ' || c == u'\t';
}

QString trimSpacesAndTabs(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin])) {
        ++begin;
    }
    while (end > begin && isSpaceOrTab(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

}  // namespace

bool isAllowed(const std::optional<QString>& origin) {
    if (!origin) {
        return true;
    }
    const QString value = text::lowercased(trimSpacesAndTabs(*origin));
    if (value.isEmpty() || value == QStringLiteral("null") || value == QStringLiteral("file://") ||
        value == QStringLiteral("chrome-extension://") + QString::fromLatin1(trimlyExtensionID)) {
        return true;
    }
    return value.startsWith(QStringLiteral("moz-extension://"));
}

}  // namespace plumloft::BrowserSocketOrigin
