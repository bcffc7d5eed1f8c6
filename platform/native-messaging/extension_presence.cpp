#include "platform/native-messaging/extension_presence.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <csignal>
#include <limits>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/locations.h"

namespace plumloft {
namespace {

constexpr qint64 kMaxRecordBytes = 4096;

bool processAlive(qint64 pid) {
    // A value that does not fit a pid_t would wrap, and kill(0, 0) asks about our own process group.
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

QString fileName(const ExtensionPresence& record) {
    const QByteArray key = (record.browser + u'\n' + record.profile).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32)) +
           QStringLiteral(".json");
}

}  // namespace

QByteArray ExtensionPresence::toJson() const {
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("browser"), browser},
                             {QStringLiteral("profile"), profile},
                             {QStringLiteral("extensionVersion"), extensionVersion},
                             {QStringLiteral("handshake"), handshake},
                             {QStringLiteral("hostPid"), hostPid},
                             {QStringLiteral("bootId"), bootId},
                         })
        .toJson(QJsonDocument::Compact);
}

std::optional<ExtensionPresence> ExtensionPresence::fromJson(const QByteArray& bytes) {
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const auto text = [&](const char* key) { return object.value(QLatin1String(key)); };
    if (!text("browser").isString() || !text("profile").isString() || !text("hostPid").isDouble() || !text("bootId").isString()) {
        return std::nullopt;
    }
    ExtensionPresence record;
    record.browser = text("browser").toString();
    record.profile = text("profile").toString();
    record.extensionVersion = text("extensionVersion").toString();
    record.handshake = text("handshake").toBool();
    record.hostPid = text("hostPid").toInteger();
    record.bootId = text("bootId").toString();
    if (record.browser.isEmpty() || record.hostPid <= 0) {
        return std::nullopt;
    }
    return record;
}

namespace ExtensionPresenceRecords {

QString defaultDirectory() {
    return locations::defaultsDirectory() + QStringLiteral("/extension-presence");
}

QString currentBootId() {
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.read(64).trimmed()) : QString();
}

bool write(const QString& directory, const ExtensionPresence& record, QString* error) {
    if (!QDir().mkpath(directory)) {
        if (error) {
            *error = QStringLiteral("cannot make %1").arg(directory);
        }
        return false;
    }
    return writeFileAtomically(directory + u'/' + fileName(record), record.toJson(), error, FileAccess::ownerOnly);
}

void remove(const QString& directory, const ExtensionPresence& record) {
    QFile::remove(directory + u'/' + fileName(record));
}

std::vector<ExtensionPresence> readLive(const QString& directory, bool (*alive)(qint64 pid)) {
    const auto isAlive = alive ? alive : processAlive;
    const QString boot = currentBootId();
    std::vector<ExtensionPresence> live;
    const QDir dir(directory);
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordBytes) {
            continue;
        }
        const auto record = ExtensionPresence::fromJson(file.readAll());
        file.close();
        if (!record) {
            // Not ours to judge or remove: it is simply not counted.
            continue;
        }
        if (record->bootId != boot || !isAlive(record->hostPid)) {
            // Left by a host that ended without cleaning up: it says nothing about now.
            QFile::remove(dir.filePath(name));
            continue;
        }
        live.push_back(*record);
    }
    return live;
}

}  // namespace ExtensionPresenceRecords
}  // namespace plumloft
