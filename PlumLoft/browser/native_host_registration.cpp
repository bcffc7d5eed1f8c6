#include "PlumLoft/browser/native_host_registration.h"

#include <QFileInfo>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/text_logger.h"
#include "platform/native-messaging/bridge_secret.h"
#include "platform/native-messaging/native_host_manifest.h"

namespace plumloft::NativeHostRegistration {
namespace {

QStringList extensionIdsFor(NativeHostManifest::Family family) {
    return {QString::fromLatin1(family == NativeHostManifest::Family::chromium ? BrowserSocketOrigin::bridgeExtensionID
                                                                               : BrowserSocketOrigin::bridgeGeckoID)};
}

}  // namespace

void registerForUser(const QString& hostPath, const QString& home, const QString& configHome) {
    QString error;
    if (!BridgeSecret::ensure(BridgeSecret::defaultPath(), &error)) {
        log(LogCategory::APP, QStringLiteral("Browser bridge: couldn't make the bridge secret: ") + error);
    }
    if (!QFileInfo(hostPath).isExecutable()) {
        log(LogCategory::APP,
            QStringLiteral("Browser bridge: no native host at %1; browsers can't reach PlumLoft").arg(hostPath));
        return;
    }
    for (const auto& folder : NativeHostManifest::userFolders(home, configHome)) {
        error.clear();
        switch (NativeHostManifest::registerHost(folder, hostPath, extensionIdsFor(folder.family), &error)) {
        case NativeHostManifest::Outcome::written:
            log(LogCategory::APP, QStringLiteral("Browser bridge: registered the native host for %1 at %2")
                                      .arg(folder.browser, NativeHostManifest::manifestPath(folder)));
            break;
        case NativeHostManifest::Outcome::failed:
            log(LogCategory::APP,
                QStringLiteral("Browser bridge: couldn't register the native host for %1: %2").arg(folder.browser, error));
            break;
        case NativeHostManifest::Outcome::current:
        case NativeHostManifest::Outcome::systemWide:
        case NativeHostManifest::Outcome::browserAbsent:
            break;
        }
    }
}

QStringList unregisterForUser(const QString& hostPath, const QString& home, const QString& configHome) {
    QStringList removed;
    for (const auto& folder : NativeHostManifest::userFolders(home, configHome)) {
        const bool present = QFileInfo::exists(NativeHostManifest::manifestPath(folder));
        if (present && NativeHostManifest::unregisterHost(folder, hostPath)) {
            removed << QStringLiteral("the %1 native host manifest").arg(folder.browser);
        }
    }
    return removed;
}

QStringList removeLeftoversForUser(const QString& hostPath, const QString& home, const QString& configHome) {
    QStringList removed;
    for (const auto& folder : NativeHostManifest::userFolders(home, configHome)) {
        const auto manifest = NativeHostManifest::installed(folder);
        if (!manifest || (manifest->hostPath != hostPath && QFileInfo(manifest->hostPath).isExecutable())) {
            continue;
        }
        if (NativeHostManifest::unregisterHost(folder, manifest->hostPath)) {
            removed << NativeHostManifest::manifestPath(folder);
        }
    }
    return removed;
}

}  // namespace plumloft::NativeHostRegistration
