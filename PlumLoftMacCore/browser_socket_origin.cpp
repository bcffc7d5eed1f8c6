#include "PlumLoftMacCore/browser_socket_origin.h"

#include <QRegularExpression>

#include "platform/foundation/service_settings.h"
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

const QString kChromeExtensionScheme = QStringLiteral("chrome-extension://");
const QString kMozExtensionScheme = QStringLiteral("moz-extension://");

QString normalized(const QString& origin) {
    return text::lowercased(trimSpacesAndTabs(origin));
}

}  // namespace

QString companionExtensionID() {
    static const QRegularExpression id(QStringLiteral("^[a-p]{32}$"));
    const QString value = serviceSetting(QStringLiteral("companion_extension_id")).trimmed();
    return id.match(value).hasMatch() ? value : QString();
}

bool isAllowed(const std::optional<QString>& origin) {
    if (!origin) {
        return true;
    }
    const QString value = normalized(*origin);
    if (value.isEmpty() || value == QStringLiteral("null") || value == QStringLiteral("file://") ||
        value == kChromeExtensionScheme + QString::fromLatin1(bridgeExtensionID)) {
        return true;
    }
    if (value.startsWith(kMozExtensionScheme)) {
        return true;
    }
    if (value.startsWith(kChromeExtensionScheme)) {
        const QString companion = companionExtensionID();
        return !companion.isEmpty() && value == kChromeExtensionScheme + companion;
    }
    return false;
}

Sender sender(const std::optional<QString>& origin) {
    if (!origin) {
        return Sender::page;
    }
    const QString value = normalized(*origin);
    if (value == kChromeExtensionScheme + QString::fromLatin1(bridgeExtensionID)) {
        return Sender::bridgeExtension;
    }
    return value.startsWith(kMozExtensionScheme) ? Sender::firefoxExtension : Sender::page;
}

QString firefoxInstallationID(const std::optional<QString>& origin) {
    if (!origin) {
        return {};
    }
    const QString value = normalized(*origin);
    return value.startsWith(kMozExtensionScheme) ? value.mid(kMozExtensionScheme.size()) : QString();
}

}  // namespace plumloft::BrowserSocketOrigin
