#include "PlumLoft/browser/browser_extension_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>
#include <optional>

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
