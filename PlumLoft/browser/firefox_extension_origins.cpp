#include "PlumLoft/browser/firefox_extension_origins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

constexpr char kUuidsPref[] = "user_pref(\"extensions.webextensions.uuids\",";
// prefs.js of a profile with many add-ons stays far below this; anything bigger is not read.
constexpr qint64 kMaxPrefsBytes = 8 * 1024 * 1024;

// The value of a JavaScript string literal starting at `from` (the opening quote), escapes undone; none when it
// does not close.
std::optional<QByteArray> stringLiteral(const QByteArray& text, qsizetype from) {
    if (from >= text.size() || text[from] != '"') {
        return std::nullopt;
    }
    QByteArray value;
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            return value;
        }
        if (c == '\n') {
            return std::nullopt;
        }
        if (c == '\\' && i + 1 < text.size()) {
            value += text[++i];
            continue;
        }
        value += c;
    }
    return std::nullopt;
}

}  // namespace

FirefoxExtensionOrigins::FirefoxExtensionOrigins(QString extensionId, QStringList roots)
    : extensionId_(std::move(extensionId)), roots_(std::move(roots)) {}

QStringList FirefoxExtensionOrigins::defaultRoots() {
    const QString home = QDir::homePath();
    return {home + QStringLiteral("/.mozilla/firefox"), home + QStringLiteral("/.var/app/org.mozilla.firefox/.mozilla/firefox"),
            home + QStringLiteral("/snap/firefox/common/.mozilla/firefox")};
}

QStringList FirefoxExtensionOrigins::profileFolders(const QString& root) {
    const QString ini = root + QStringLiteral("/profiles.ini");
    if (!QFileInfo::exists(ini)) {
        return {};
    }
    QSettings settings(ini, QSettings::IniFormat);
    QStringList folders;
    for (const QString& group : settings.childGroups()) {
        if (!group.startsWith(QLatin1String("Profile"))) {
            continue;
        }
        settings.beginGroup(group);
        const QString path = settings.value(QStringLiteral("Path")).toString();
        const bool relative = settings.value(QStringLiteral("IsRelative"), 1).toInt() != 0;
        settings.endGroup();
        if (path.isEmpty()) {
            continue;
        }
        const QString folder = relative ? root + QLatin1Char('/') + path : path;
        if (QFileInfo(folder).isDir() && !folders.contains(folder)) {
            folders << folder;
        }
    }
    return folders;
}

std::optional<QString> FirefoxExtensionOrigins::installationIdInPrefs(const QByteArray& prefs, const QString& extensionId) {
    // Firefox writes the line in one form; a later line of the same pref wins, as when Firefox reads the file.
    std::optional<QString> found;
    for (qsizetype at = prefs.indexOf(kUuidsPref); at >= 0; at = prefs.indexOf(kUuidsPref, at + 1)) {
        qsizetype quote = at + static_cast<qsizetype>(sizeof(kUuidsPref) - 1);
        while (quote < prefs.size() && prefs[quote] == ' ') {
            ++quote;
        }
        const auto literal = stringLiteral(prefs, quote);
        if (!literal) {
            continue;
        }
        const QJsonDocument map = QJsonDocument::fromJson(*literal);
        const QJsonValue id = map.object().value(extensionId);
        if (id.isString() && !id.toString().isEmpty()) {
            found = id.toString().toLower();
        } else if (map.isObject()) {
            found.reset();
        }
    }
    return found;
}

QSet<QString> FirefoxExtensionOrigins::readAll() const {
    QSet<QString> ids;
    for (const QString& root : roots_) {
        for (const QString& profile : profileFolders(root)) {
            QFile prefs(profile + QStringLiteral("/prefs.js"));
            if (prefs.size() > kMaxPrefsBytes || !prefs.open(QIODevice::ReadOnly)) {
                continue;
            }
            if (const auto id = installationIdInPrefs(prefs.readAll(), extensionId_)) {
                ids.insert(*id);
            }
        }
    }
    return ids;
}

bool FirefoxExtensionOrigins::isExtension(const QString& installationId) {
    const QString id = installationId.toLower();
    if (id.isEmpty()) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (known_.contains(id)) {
        return true;
    }
    const MonotonicTime now = Clock::current().monotonicNow();
    if (lastRead_ && now - *lastRead_ < kRereadInterval) {
        return false;
    }
    lastRead_ = now;
    known_ = readAll();
    return known_.contains(id);
}

}  // namespace plumloft
