#include "platform/native-messaging/native_host_manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/foundation/atomic_file.h"

namespace plumloft::NativeHostManifest {
namespace {

QString idsKey(Family family) {
    return family == Family::chromium ? QStringLiteral("allowed_origins") : QStringLiteral("allowed_extensions");
}

QString entryFor(Family family, const QString& id) {
    return family == Family::chromium ? QStringLiteral("chrome-extension://%1/").arg(id) : id;
}

}  // namespace

std::vector<Folder> userFolders(const QString& home, const QString& configHome, const QString& systemRoot) {
    const auto chromiumFamily = [&](const QString& browser, const QString& root, const QString& system) {
        const QString path = configHome + u'/' + root;
        return Folder{browser, Family::chromium, path, path + QStringLiteral("/NativeMessagingHosts"), systemRoot + system};
    };
    return {
        chromiumFamily(QStringLiteral("chromium"), QStringLiteral("chromium"),
                       QStringLiteral("/etc/chromium/native-messaging-hosts")),
        chromiumFamily(QStringLiteral("chrome"), QStringLiteral("google-chrome"),
                       QStringLiteral("/etc/opt/chrome/native-messaging-hosts")),
        chromiumFamily(QStringLiteral("brave"), QStringLiteral("BraveSoftware/Brave-Browser"),
                       QStringLiteral("/etc/opt/brave/native-messaging-hosts")),
        chromiumFamily(QStringLiteral("edge"), QStringLiteral("microsoft-edge"),
                       QStringLiteral("/etc/opt/edge/native-messaging-hosts")),
        Folder{QStringLiteral("firefox"), Family::firefox, home + QStringLiteral("/.mozilla"),
               home + QStringLiteral("/.mozilla/native-messaging-hosts"),
               systemRoot + QStringLiteral("/usr/lib/mozilla/native-messaging-hosts")},
    };
}

QByteArray manifest(Family family, const QString& hostPath, const QStringList& extensionIds) {
    QJsonArray allowed;
    for (const QString& id : extensionIds) {
        allowed.append(entryFor(family, id));
    }
    const QJsonObject object{
        {QStringLiteral("name"), QString::fromLatin1(kHostName)},
        {QStringLiteral("description"), QStringLiteral("PlumLoft's link between its browser extension and the app")},
        {QStringLiteral("path"), hostPath},
        {QStringLiteral("type"), QStringLiteral("stdio")},
        {idsKey(family), allowed},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<Parsed> parse(Family family, const QByteArray& bytes) {
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("name")).toString() != QString::fromLatin1(kHostName) ||
        !object.value(QStringLiteral("path")).isString() || !object.value(idsKey(family)).isArray()) {
        return std::nullopt;
    }
    Parsed parsed{object.value(QStringLiteral("path")).toString(), {}};
    for (const QJsonValue& entry : object.value(idsKey(family)).toArray()) {
        QString text = entry.toString();
        if (family == Family::chromium) {
            const QString prefix = QStringLiteral("chrome-extension://");
            if (!text.startsWith(prefix) || !text.endsWith(u'/')) {
                return std::nullopt;
            }
            text = text.mid(prefix.size(), text.size() - prefix.size() - 1);
        }
        parsed.extensionIds.append(text);
    }
    return parsed;
}

namespace {

QString manifestIn(const QString& folder) {
    return folder + u'/' + QString::fromLatin1(kHostName) + QStringLiteral(".json");
}

std::optional<Parsed> read(Family family, const QString& path) {
    QFile existing(path);
    if (!existing.open(QIODevice::ReadOnly) || existing.size() > 64 * 1024) {
        return std::nullopt;
    }
    return parse(family, existing.readAll());
}

bool names(Family family, const QString& path, const QString& hostPath, const QStringList& extensionIds) {
    const auto parsed = read(family, path);
    return parsed && parsed->hostPath == hostPath && parsed->extensionIds == extensionIds;
}

}  // namespace

QString manifestPath(const Folder& folder) {
    return manifestIn(folder.folder);
}

std::optional<Parsed> installed(const Folder& folder) {
    return read(folder.family, manifestPath(folder));
}

Outcome registerHost(const Folder& folder, const QString& hostPath, const QStringList& extensionIds, QString* error) {
    if (!folder.systemFolder.isEmpty() && names(folder.family, manifestIn(folder.systemFolder), hostPath, extensionIds)) {
        unregisterHost(folder);
        return Outcome::systemWide;
    }
    if (!QFileInfo(folder.browserRoot).isDir()) {
        return Outcome::browserAbsent;
    }
    const QString path = manifestPath(folder);
    const QByteArray wanted = manifest(folder.family, hostPath, extensionIds);
    if (names(folder.family, path, hostPath, extensionIds)) {
        return Outcome::current;
    }
    if (!QDir().mkpath(folder.folder)) {
        if (error) {
            *error = QStringLiteral("cannot make %1").arg(folder.folder);
        }
        return Outcome::failed;
    }
    return writeFileAtomically(path, wanted, error) ? Outcome::written : Outcome::failed;
}

bool unregisterHost(const Folder& folder, const QString& onlyNaming) {
    const QString path = manifestPath(folder);
    if (!QFileInfo::exists(path)) {
        return true;
    }
    if (!onlyNaming.isEmpty()) {
        const auto parsed = read(folder.family, path);
        if (!parsed || parsed->hostPath != onlyNaming) {
            return false;
        }
    }
    return QFile::remove(path);
}

}  // namespace plumloft::NativeHostManifest
