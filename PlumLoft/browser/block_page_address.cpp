#include "PlumLoft/browser/block_page_address.h"

#include <QDir>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/locations.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

// The path of the block page inside the resources of an installed copy, after its prefix.
constexpr char kInstalledPageSuffix[] = "/share/plumloft/Resources/PlumLoftFirefoxExtension/block.html";

}  // namespace

std::optional<QUrl> blockPageURL() {
    return blockPageURL(locations::resourcesDirectory());
}

std::optional<QUrl> blockPageURL(const std::optional<QString>& resourcesDirectory) {
    if (!resourcesDirectory || resourcesDirectory->isEmpty()) {
        return std::nullopt;
    }
    return QUrl::fromLocalFile(*resourcesDirectory + QLatin1Char('/') + QLatin1String(BlockPage::kFolderName) + QLatin1Char('/') +
                               QLatin1String(BlockPage::kFileName));
}

std::optional<QString> percentEncodedTarget(const QString& address) {
    if (!address.isValidUtf16()) {
        return std::nullopt;
    }
    // Qt's percent-encoding keeps exactly ALPHA, DIGIT and "-._~" and writes upper-case hexadecimal digits.
    return QString::fromLatin1(QUrl::toPercentEncoding(address));
}

std::optional<QString> blockURL(const QString& blockedAddress, const std::optional<QUrl>& blockPage) {
    if (!blockPage) {
        return std::nullopt;
    }
    const auto encoded = percentEncodedTarget(blockedAddress);
    if (!encoded) {
        return std::nullopt;
    }
    const QString text = blockPage->toString(QUrl::FullyEncoded) + QLatin1String(BlockPage::kTargetQueryPrefix) + *encoded;
    if (!QUrl(text, QUrl::StrictMode).isValid()) {
        return std::nullopt;
    }
    return text;
}

bool isOwnBlockPage(const QString& address, const std::optional<QUrl>& blockPage) {
    // The browser extension shows its own copy of the page: the bridge's Chromium origin, or in Firefox the
    // installation's random one (any extension page named so there is one of ours or no site at all).
    const bool chromium = address.startsWith(QLatin1String("chrome-extension:"), Qt::CaseInsensitive);
    if (chromium || address.startsWith(QLatin1String("moz-extension:"), Qt::CaseInsensitive)) {
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || (chromium && url.host() != QLatin1String(BrowserSocketOrigin::bridgeExtensionID))) {
            return false;
        }
        return QDir::cleanPath(url.path()) == QLatin1String("/block.html");
    }
    // Every front tab is asked about; only file addresses are worth parsing.
    if (!address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        return false;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QString path = QDir::cleanPath(url.path());
    if (blockPage && QDir::cleanPath(blockPage->path()) == path) {
        return true;
    }
    return path.endsWith(QLatin1String(kInstalledPageSuffix));
}

std::optional<QString> webAppURL(const RunningApplication& application) {
    if (!application.webAppStartURL || application.webAppStartURL->isEmpty()) {
        return std::nullopt;
    }
    return application.webAppStartURL;
}

}  // namespace plumloft
