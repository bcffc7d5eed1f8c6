#include "PlumLoft/browser/trimly_extension.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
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

namespace {

// Where else a browser of the table keeps its profiles on Linux: Chromium, which counts as Chrome, and the
// Flatpak and Snap packages, whose folders lie under the home folder.
struct OtherDataFolders {
    const char* bundleId;
    std::vector<const char*> configRelative;
    std::vector<const char*> homeRelative;
};

const std::vector<OtherDataFolders>& otherDataFolders() {
    static const std::vector<OtherDataFolders> table = {
        {"com.google.Chrome",
         {"chromium"},
         {".var/app/com.google.Chrome/config/google-chrome", ".var/app/org.chromium.Chromium/config/chromium",
          "snap/chromium/common/chromium"}},
        {"com.brave.Browser", {}, {".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"}},
        {"com.microsoft.edgemac", {}, {".var/app/com.microsoft.Edge/config/microsoft-edge"}},
        {"com.vivaldi.Vivaldi", {}, {".var/app/com.vivaldi.Vivaldi/config/vivaldi"}},
    };
    return table;
}

QStringList dataFolders(const Browser& browser, const QString& configFolder) {
    QStringList folders{configFolder + QLatin1Char('/') + browser.profiles};
    for (const OtherDataFolders& other : otherDataFolders()) {
        if (browser.bundleId != QLatin1String(other.bundleId)) {
            continue;
        }
        for (const char* folder : other.configRelative) {
            folders << configFolder + QLatin1Char('/') + QLatin1String(folder);
        }
        for (const char* folder : other.homeRelative) {
            folders << QDir::homePath() + QLatin1Char('/') + QLatin1String(folder);
        }
    }
    return folders;
}

// Whether a profile's preferences list the extension: an unpacked one has no folder under Extensions, and the
// browser keeps its entry in "Secure Preferences" (or "Preferences") under extensions.settings.
bool preferencesList(const QString& profile, const QString& identifier) {
    for (const QString& name : {QStringLiteral("Secure Preferences"), QStringLiteral("Preferences")}) {
        QFile file(profile + QLatin1Char('/') + name);
        // A profile's preferences are a few megabytes at most; a larger file is not one.
        constexpr qint64 kMaxPreferencesBytes = 32 * 1024 * 1024;
        if (file.size() > kMaxPreferencesBytes || !file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QJsonObject settings = QJsonDocument::fromJson(file.readAll())
                                         .object()
                                         .value(QStringLiteral("extensions"))
                                         .toObject()
                                         .value(QStringLiteral("settings"))
                                         .toObject();
        if (settings.contains(identifier)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool hasExtension(const Browser& browser, const QString& configFolder) {
    return hasExtension(browser, configFolder, storeIdentifier());
}

bool hasExtension(const Browser& browser, const QString& configFolder, const QString& identifier) {
    if (identifier.isEmpty()) {
        // Without the companion's identifier nothing can be recognised as it (PlumLoft's own extension least of all).
        return false;
    }
    const QString extension = QStringLiteral("Extensions/") + identifier;
    for (const QString& root : dataFolders(browser, configFolder)) {
        if (QFileInfo::exists(root + QLatin1Char('/') + extension)) {
            return true;
        }
        const QStringList entries = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
        for (const QString& entry : entries) {
            const QString profile = root + QLatin1Char('/') + entry;
            if (QFileInfo::exists(profile + QLatin1Char('/') + extension) || preferencesList(profile, identifier)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<Browser> detectInstalled(const Workspace& workspace, const QString& configFolder) {
    std::vector<Browser> found;
    if (configFolder.isEmpty()) {
        return found;
    }
    const QString identifier = storeIdentifier();
    for (const Browser& browser : installedBrowsers(workspace)) {
        if (hasExtension(browser, configFolder, identifier)) {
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
    : workspace_(workspace),
      configFolder_(configFolder.isEmpty() ? locations::configHome() : std::move(configFolder)),
      queue_(std::make_unique<SerialQueue>("com.plumloft.companion-extension")) {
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
    liveness_.invalidate();
    // A look under way finishes before what it reads from goes.
    queue_.reset();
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
    if (refreshing_) {
        lookAgain_ = true;
        return;
    }
    refreshing_ = true;
    look();
}

// The workspace answers on the main thread; the profiles are read on the queue.
void TrimlyExtensionStatus::look() {
    std::vector<TrimlyExtension::Browser> candidates =
        configFolder_.isEmpty() ? std::vector<TrimlyExtension::Browser>() : TrimlyExtension::installedBrowsers(workspace_);
    queue_->async([this, alive = liveness_.watch(), candidates = std::move(candidates), folder = configFolder_,
                   identifier = TrimlyExtension::storeIdentifier()] {
        std::vector<TrimlyExtension::Browser> found;
        for (const TrimlyExtension::Browser& browser : candidates) {
            if (TrimlyExtension::hasExtension(browser, folder, identifier)) {
                found.push_back(browser);
            }
        }
        RunLoop::main().post([this, alive, found = std::move(found)] {
            if (!alive.alive()) {
                return;
            }
            installedIn.setIfChanged(found);
            if (std::exchange(lookAgain_, false)) {
                look();
                return;
            }
            refreshing_ = false;
        });
    });
}

}  // namespace plumloft
