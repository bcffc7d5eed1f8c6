#include "platform/session/gnome_shell_extension_setup.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/foundation/locations.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

constexpr int kCallTimeoutMs = 2000;
const QStringList kFiles = {QStringLiteral("extension.js"), QStringLiteral("metadata.json")};

bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) {
        return false;
    }
    for (const QString& name : kFiles) {
        QFile source(QDir(from).filePath(name));
        QSaveFile target(QDir(to).filePath(name));
        if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly)) {
            return false;
        }
        target.write(source.readAll());
        if (!target.commit()) {
            return false;
        }
    }
    return true;
}

// gsettings' runs: an argument vector, never a shell line.
std::optional<QString> gsettings(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("gsettings"), arguments);
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}  // namespace

GnomeShellExtensionSetup::Paths GnomeShellExtensionSetup::defaultPaths() {
    Paths paths;
    if (const auto resources = locations::resourcesDirectory()) {
        paths.source = *resources + QStringLiteral("/gnome-shell-extension");
    }
    paths.userExtensions =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/gnome-shell/extensions");
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (data != QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) {
            paths.systemExtensions << data + QStringLiteral("/gnome-shell/extensions");
        }
    }
    return paths;
}

std::optional<QString> GnomeShellExtensionSetup::versionAt(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("metadata.json")));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonValue version = document.object().value(QStringLiteral("version-name"));
    if (!document.isObject() || !version.isString() ||
        document.object().value(QStringLiteral("uuid")).toString() != QLatin1String(kUuid)) {
        return std::nullopt;
    }
    return version.toString();
}

GnomeShellExtensionSetup::Install GnomeShellExtensionSetup::install(const Paths& paths, int shellMajorVersion,
                                                                    const QString& version) {
    // A package installs the form of Shell 45 and later; an older Shell gets the user's copy, which it prefers.
    for (const QString& system : paths.systemExtensions) {
        if (shellMajorVersion >= 45 && versionAt(QDir(system).filePath(QLatin1String(kUuid))) == version) {
            return Install::byPackage;
        }
    }
    const QString target = QDir(paths.userExtensions).filePath(QLatin1String(kUuid));
    if (versionAt(target) == version) {
        return Install::upToDate;
    }
    const QString form = shellMajorVersion >= 45 ? QStringLiteral("modules") : QStringLiteral("legacy");
    const QString source = QDir(paths.source).filePath(form + QLatin1Char('/') + QLatin1String(kUuid));
    if (versionAt(source) != version) {
        log(LogCategory::APP, QStringLiteral("GNOME Shell extension: no extension of version %1 at %2").arg(version, source));
        return Install::failed;
    }
    // Made beside the old copy and swapped in whole, so that the Shell never reads half of one and half of the other.
    const QString fresh = target + QStringLiteral(".new");
    const QString old = target + QStringLiteral(".old");
    QDir(fresh).removeRecursively();
    QDir(old).removeRecursively();
    if (!copyFolder(source, fresh)) {
        QDir(fresh).removeRecursively();
        log(LogCategory::APP, QStringLiteral("GNOME Shell extension: cannot write %1").arg(fresh));
        return Install::failed;
    }
    if (QFileInfo::exists(target) && !QDir().rename(target, old)) {
        QDir(fresh).removeRecursively();
        return Install::failed;
    }
    if (!QDir().rename(fresh, target)) {
        QDir().rename(old, target);
        return Install::failed;
    }
    QDir(old).removeRecursively();
    log(LogCategory::APP, QStringLiteral("GNOME Shell extension: version %1 installed for Shell %2 in %3")
                              .arg(version)
                              .arg(shellMajorVersion)
                              .arg(target));
    return Install::installed;
}

std::optional<int> GnomeShellExtensionSetup::shellMajorVersion(const QDBusConnection& bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.gnome.Shell") << QStringLiteral("ShellVersion");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    const QString text = reply.arguments().at(0).value<QDBusVariant>().variant().toString();
    bool number = false;
    const int major = text.section(QLatin1Char('.'), 0, 0).toInt(&number);
    return number && major > 0 ? std::optional<int>(major) : std::nullopt;
}

std::optional<QString> GnomeShellExtensionSetup::enabledExtensionsWith(const QString& printed) {
    QString text = printed.trimmed();
    // An empty list prints with its type.
    if (text.startsWith(QLatin1String("@as "))) {
        text = text.mid(4).trimmed();
    }
    if (!text.startsWith(QLatin1Char('[')) || !text.endsWith(QLatin1Char(']'))) {
        return std::nullopt;
    }
    static const QRegularExpression item(QStringLiteral("^\\s*'([^'\\\\]*)'\\s*$"));
    QStringList uuids;
    const QString inner = text.mid(1, text.size() - 2);
    if (!inner.trimmed().isEmpty()) {
        for (const QString& part : inner.split(QLatin1Char(','))) {
            const auto match = item.match(part);
            if (!match.hasMatch()) {
                return std::nullopt;
            }
            uuids << match.captured(1);
        }
    }
    if (!uuids.contains(QLatin1String(kUuid))) {
        uuids << QLatin1String(kUuid);
    }
    QStringList quoted;
    for (const QString& uuid : uuids) {
        quoted << QLatin1Char('\'') + uuid + QLatin1Char('\'');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void GnomeShellExtensionSetup::enable(const QDBusConnection& bus, std::function<void(bool enabled)> done) {
    // The Shell itself serves the interface of its extensions.
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                       QStringLiteral("org.gnome.Shell.Extensions"), QStringLiteral("EnableExtension"));
    call << QLatin1String(kUuid);
    const QDBusReply<bool> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.isValid() && reply.value()) {
        done(true);
        return;
    }
    // The Shell knows only the extensions it found when the user logged in: a new one is turned on in its settings.
    const auto current =
        gsettings({QStringLiteral("get"), QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions")});
    const auto wanted = current ? enabledExtensionsWith(*current) : std::nullopt;
    const bool enabled =
        wanted &&
        gsettings({QStringLiteral("set"), QStringLiteral("org.gnome.shell"), QStringLiteral("enabled-extensions"), *wanted}) &&
        gsettings({QStringLiteral("set"), QStringLiteral("org.gnome.shell"), QStringLiteral("disable-user-extensions"),
                   QStringLiteral("false")});
    log(LogCategory::APP, enabled ? QStringLiteral("GNOME Shell extension: turned on; it loads at the next log-in")
                                  : QStringLiteral("GNOME Shell extension: could not be turned on"));
    done(enabled);
}

}  // namespace plumloft
