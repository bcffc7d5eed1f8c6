#include "PlumLoft/browser/trimly_extension.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/service_settings.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace TrimlyExtension {

const std::vector<Browser>& browsers() {
    // Linux data folders under the configuration folder; the two browsers without a Linux build keep the names
    // they have elsewhere and are simply never found installed.
    static const std::vector<Browser> table = {
        {QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome"), QStringLiteral("google-chrome")},
        {QStringLiteral("Arc"), QStringLiteral("company.thebrowser.Browser"), QStringLiteral("Arc/User Data")},
        {QStringLiteral("Brave"), QStringLiteral("com.brave.Browser"), QStringLiteral("BraveSoftware/Brave-Browser")},
        {QStringLiteral("Edge"), QStringLiteral("com.microsoft.edgemac"), QStringLiteral("microsoft-edge")},
        {QStringLiteral("Dia"), QStringLiteral("company.thebrowser.dia"), QStringLiteral("Dia/User Data")},
        {QStringLiteral("Vivaldi"), QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("vivaldi")},
        {QStringLiteral("Opera"), QStringLiteral("com.operasoftware.Opera"), QStringLiteral("opera")},
        {QStringLiteral("Chrome Canary"), QStringLiteral("com.google.Chrome.canary"), QStringLiteral("google-chrome-unstable")},
    };
    return table;
}

QString storeIdentifier() {
    return BrowserSocketOrigin::companionExtensionID();
}

std::optional<QUrl> storePageURL() {
    const QUrl url(serviceSetting(QStringLiteral("companion_extension_store_url")));
    if (!url.isValid() || url.scheme() != QLatin1String("https")) {
        return std::nullopt;
    }
    return url;
}

std::vector<Browser> installedBrowsers(const Workspace& workspace) {
    std::vector<Browser> installed;
    for (const Browser& browser : browsers()) {
        if (workspace.applicationLocation(browser.bundleId)) {
            installed.push_back(browser);
        }
    }
    return installed;
}

bool hasExtension(const Browser& browser, const QString& configFolder) {
    const QString identifier = storeIdentifier();
    if (identifier.isEmpty()) {
        // Without the companion's identifier nothing can be recognised as it (PlumLoft's own extension least of all).
        return false;
    }
    const QString root = configFolder + QLatin1Char('/') + browser.profiles;
    const QString extension = QStringLiteral("Extensions/") + identifier;
    if (QFileInfo::exists(root + QLatin1Char('/') + extension)) {
        return true;
    }
    const QStringList entries = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QString& entry : entries) {
        if (QFileInfo::exists(root + QLatin1Char('/') + entry + QLatin1Char('/') + extension)) {
            return true;
        }
    }
    return false;
}

std::vector<Browser> detectInstalled(const Workspace& workspace, const QString& configFolder) {
    std::vector<Browser> found;
    if (configFolder.isEmpty()) {
        return found;
    }
    for (const Browser& browser : installedBrowsers(workspace)) {
        if (hasExtension(browser, configFolder)) {
            found.push_back(browser);
        }
    }
    return found;
}

void openStore(Workspace& workspace, const QString& source) {
    Logger::logEvent(QStringLiteral("trimlyExtensionStoreOpened"), {{QStringLiteral("source"), source}});
    log(LogCategory::APP, QStringLiteral("Trimly extension store opened from ") + source);
    const auto page = storePageURL();
    if (!page) {
        log(LogCategory::APP, QStringLiteral("The companion extension's store page is not set up"));
        return;
    }
    const auto installed = installedBrowsers(workspace);
    if (!installed.empty()) {
        if (const auto location = workspace.applicationLocation(installed.front().bundleId)) {
            workspace.openApplication(*location, {*page}, OpenConfiguration{}, nullptr);
            return;
        }
    }
    workspace.openURL(*page);
}

QString joinedNames(const QStringList& names) {
    if (names.size() < 2) {
        return names.isEmpty() ? QString() : names.front();
    }
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.back();
}

}  // namespace TrimlyExtension

namespace {

TrimlyExtensionStatus*& sharedStatus() {
    static TrimlyExtensionStatus* instance = nullptr;
    return instance;
}

}  // namespace

TrimlyExtensionStatus::TrimlyExtensionStatus(Workspace& workspace, QString configFolder)
    : workspace_(workspace), configFolder_(configFolder.isEmpty() ? locations::configHome() : std::move(configFolder)) {
    refresh();
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        activationConnection_ =
            QObject::connect(application, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    refresh();
                }
            });
    }
}

TrimlyExtensionStatus::~TrimlyExtensionStatus() {
    QObject::disconnect(activationConnection_);
    if (sharedStatus() == this) {
        sharedStatus() = nullptr;
    }
}

TrimlyExtensionStatus* TrimlyExtensionStatus::shared() {
    return sharedStatus();
}

void TrimlyExtensionStatus::setShared(TrimlyExtensionStatus* status) {
    sharedStatus() = status;
}

void TrimlyExtensionStatus::refresh() {
    installedIn.setIfChanged(TrimlyExtension::detectInstalled(workspace_, configFolder_));
}

}  // namespace plumloft
