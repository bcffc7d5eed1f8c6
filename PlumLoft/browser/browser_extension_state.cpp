#include "PlumLoft/browser/browser_extension_state.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>
#include <algorithm>
#include <optional>

#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/locations.h"

namespace plumloft {
namespace {

// Preferences of a profile with many extensions run to a few megabytes; anything far larger is not read.
constexpr qint64 kMaxProfileFileBytes = 16 * 1024 * 1024;

QJsonObject readObject(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProfileFileBytes) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The files `read` would parse for the folders, each with its size and modification time: equal fingerprints,
// equal states.
QString profileFingerprint(const BrowserProfileFolders& folders) {
    const QDir root(folders.root);
    if (!root.exists()) {
        return QStringLiteral("absent");
    }
    QString fingerprint;
    const auto add = [&](const QString& path) {
        const QFileInfo info(path);
        if (info.exists()) {
            fingerprint += path + u'|' + QString::number(info.size()) + u'|' +
                           QString::number(info.lastModified().toMSecsSinceEpoch()) + u'\n';
        }
    };
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (folders.firefox) {
            add(root.filePath(name + QStringLiteral("/extensions.json")));
        } else if (name == QStringLiteral("Default") || name.startsWith(QStringLiteral("Profile "))) {
            add(root.filePath(name + QStringLiteral("/Secure Preferences")));
            add(root.filePath(name + QStringLiteral("/Preferences")));
            // A profile without either file still counts as a profile.
            fingerprint += name + u'\n';
        }
    }
    return fingerprint;
}

}  // namespace

std::vector<BrowserProfileFolders> browserProfileFolders(const QString& home, const QString& configHome) {
    return {
        {QStringLiteral("chromium"), false, configHome + QStringLiteral("/chromium")},
        {QStringLiteral("chrome"), false, configHome + QStringLiteral("/google-chrome")},
        {QStringLiteral("brave"), false, configHome + QStringLiteral("/BraveSoftware/Brave-Browser")},
        {QStringLiteral("edge"), false, configHome + QStringLiteral("/microsoft-edge")},
        {QStringLiteral("firefox"), true, home + QStringLiteral("/.mozilla/firefox")},
    };
}

bool BrowserExtensionStateReader::predatesHandshake(const QString& version) {
    const QVersionNumber parsed = QVersionNumber::fromString(version);
    return parsed.isNull() || parsed < QVersionNumber::fromString(QLatin1String(kFirstVerifiedVersion));
}

std::vector<BrowserExtensionStateReader::ProfileState> BrowserExtensionStateReader::chromiumProfiles(const QString& root) const {
    std::vector<ProfileState> profiles;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (name != QStringLiteral("Default") && !name.startsWith(QStringLiteral("Profile "))) {
            continue;
        }
        // Chromium keeps an extension's settings in "Secure Preferences", older versions in "Preferences".
        ProfileState state;
        for (const char* file : {"Secure Preferences", "Preferences"}) {
            const QJsonObject settings = readObject(dir.filePath(name + u'/' + QLatin1String(file)))
                                             .value(QStringLiteral("extensions"))
                                             .toObject()
                                             .value(QStringLiteral("settings"))
                                             .toObject();
            if (!settings.contains(ids_.chromium)) {
                continue;
            }
            const QJsonObject entry = settings.value(ids_.chromium).toObject();
            const QJsonValue reasons = entry.value(QStringLiteral("disable_reasons"));
            const bool disabledByReasons =
                (reasons.isDouble() && reasons.toInteger() != 0) || (reasons.isArray() && !reasons.toArray().isEmpty());
            const QJsonValue legacyState = entry.value(QStringLiteral("state"));
            state.installed = true;
            state.enabled = !disabledByReasons && !(legacyState.isDouble() && legacyState.toInteger() == 0);
            state.version = entry.value(QStringLiteral("manifest")).toObject().value(QStringLiteral("version")).toString();
            break;
        }
        profiles.push_back(state);
    }
    return profiles;
}

std::vector<BrowserExtensionStateReader::ProfileState> BrowserExtensionStateReader::firefoxProfiles(const QString& root) const {
    std::vector<ProfileState> profiles;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = dir.filePath(name + QStringLiteral("/extensions.json"));
        if (!QFileInfo::exists(path)) {
            continue;
        }
        ProfileState state;
        for (const QJsonValue& addon : readObject(path).value(QStringLiteral("addons")).toArray()) {
            const QJsonObject object = addon.toObject();
            if (object.value(QStringLiteral("id")).toString() != ids_.firefox) {
                continue;
            }
            state.installed = true;
            state.enabled = object.value(QStringLiteral("active")).toBool();
            state.version = object.value(QStringLiteral("version")).toString();
        }
        profiles.push_back(state);
    }
    return profiles;
}

BrowserExtensionState BrowserExtensionStateReader::read(const BrowserProfileFolders& folders,
                                                        const std::vector<ExtensionPresence>& live) const {
    for (const ExtensionPresence& record : live) {
        if (record.browser == folders.browser) {
            return predatesHandshake(record.extensionVersion) || !record.handshake ? BrowserExtensionState::needsUpdate
                                                                                   : BrowserExtensionState::installedAndEnabled;
        }
    }
    if (!QFileInfo(folders.root).isDir()) {
        return BrowserExtensionState::browserNotFound;
    }
    bool installed = false;
    std::optional<BrowserExtensionState> enabled;
    for (const ProfileState& profile : folders.firefox ? firefoxProfiles(folders.root) : chromiumProfiles(folders.root)) {
        installed = installed || profile.installed;
        if (profile.installed && profile.enabled) {
            // A profile on an old version needs the update even when another has the new one.
            const bool old = !profile.version.isEmpty() && predatesHandshake(profile.version);
            if (old || !enabled) {
                enabled = old ? BrowserExtensionState::needsUpdate : BrowserExtensionState::installedAndEnabled;
            }
        }
    }
    if (enabled) {
        return *enabled;
    }
    return installed ? BrowserExtensionState::installedButDisabled : BrowserExtensionState::notInstalled;
}

ProfileExtensionStateSource::ProfileExtensionStateSource(BrowserExtensionStateReader reader,
                                                         std::vector<BrowserProfileFolders> folders, QString presenceDirectory)
    : reader_(std::move(reader)), folders_(std::move(folders)), presenceDirectory_(std::move(presenceDirectory)) {}

std::unique_ptr<ProfileExtensionStateSource> ProfileExtensionStateSource::forThisUser() {
    return std::make_unique<ProfileExtensionStateSource>(
        BrowserExtensionStateReader({QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID),
                                     QString::fromLatin1(BrowserSocketOrigin::bridgeGeckoID)}),
        browserProfileFolders(QDir::homePath(), locations::configHome()), ExtensionPresenceRecords::defaultDirectory());
}

std::map<QString, BrowserExtensionState> ProfileExtensionStateSource::read(const std::vector<QString>& browsers) {
    std::lock_guard lock(mutex_);
    const std::vector<ExtensionPresence> live = ExtensionPresenceRecords::readLive(presenceDirectory_);
    std::map<QString, BrowserExtensionState> states;
    for (const BrowserProfileFolders& folders : folders_) {
        if (std::find(browsers.begin(), browsers.end(), folders.browser) == browsers.end()) {
            continue;
        }
        const bool running = std::any_of(live.begin(), live.end(),
                                         [&](const ExtensionPresence& record) { return record.browser == folders.browser; });
        if (running) {
            // What the running extension said beats the files; the next read without it looks at them again.
            states[folders.browser] = reader_.read(folders, live);
            cache_.erase(folders.browser);
            continue;
        }
        const QString fingerprint = profileFingerprint(folders);
        const auto cached = cache_.find(folders.browser);
        if (cached != cache_.end() && cached->second.fingerprint == fingerprint) {
            states[folders.browser] = cached->second.state;
            continue;
        }
        const BrowserExtensionState state = reader_.read(folders, {});
        cache_[folders.browser] = {fingerprint, state};
        states[folders.browser] = state;
    }
    return states;
}

std::optional<QString> hostBrowserName(const QString& bundleId, const QString& desktopEntry) {
    // A Flatpak's or Snap's browser keeps its profiles inside its sandbox's own folders, which neither the host's
    // manifests nor these reads reach: its state is not known, rather than "not found".
    if (desktopEntry.contains(QLatin1String("/flatpak/")) || desktopEntry.contains(QLatin1String("/snapd/")) ||
        desktopEntry.contains(QLatin1String("/snap/"))) {
        return std::nullopt;
    }
    if (bundleId == QLatin1String("com.google.Chrome")) {
        // Chromium has no identifier of its own and stands for Chrome; its desktop entry tells them apart.
        return QFileInfo(desktopEntry).completeBaseName().contains(QLatin1String("chromium"), Qt::CaseInsensitive)
                   ? QStringLiteral("chromium")
                   : QStringLiteral("chrome");
    }
    if (bundleId == QLatin1String("com.brave.Browser")) {
        return QStringLiteral("brave");
    }
    if (bundleId == QLatin1String("com.microsoft.edgemac")) {
        return QStringLiteral("edge");
    }
    if (bundleId == QLatin1String("org.mozilla.firefox")) {
        return QStringLiteral("firefox");
    }
    return std::nullopt;
}

QString BrowserExtensionStateReader::describe(BrowserExtensionState state) {
    switch (state) {
    case BrowserExtensionState::browserNotFound:
        return QStringLiteral("Browser not found");
    case BrowserExtensionState::notInstalled:
        return QStringLiteral("Not installed");
    case BrowserExtensionState::installedButDisabled:
        return QStringLiteral("Installed but disabled");
    case BrowserExtensionState::installedAndEnabled:
        return QStringLiteral("Installed and enabled");
    case BrowserExtensionState::needsUpdate:
        return QStringLiteral("Update the extension");
    }
    return {};
}

}  // namespace plumloft
