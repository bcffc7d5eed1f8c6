#include "platform/service-management/xdg_autostart_login_item.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/run_loop.h"
#include "platform/service-management/service_file_syntax.h"

namespace plumloft {
namespace {

// The keys of the [Desktop Entry] group, as written (values not unescaped).
std::map<QString, QString> desktopEntryKeys(const QByteArray& content) {
    std::map<QString, QString> keys;
    bool inEntry = false;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inEntry || line.startsWith(QLatin1Char('#')) || equals <= 0) {
            continue;
        }
        keys.emplace(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

}  // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString entryPath, QString applicationName, QString executablePath)
    : entryPath_(std::move(entryPath)),
      applicationName_(std::move(applicationName)),
      executablePath_(std::move(executablePath)) {}

QString XdgAutostartLoginItem::execValue() const {
    return QStringLiteral("env %1=1 ").arg(QLatin1String(kLaunchedAtLoginVariable)) +
           service_file_syntax::desktopEntryExecArgument(executablePath_);
}

ServiceStatus XdgAutostartLoginItem::status() {
    QFile file(entryPath_);
    if (!file.open(QIODevice::ReadOnly)) {
        return ServiceStatus::notRegistered;
    }
    const std::map<QString, QString> keys = desktopEntryKeys(file.readAll());
    auto value = [&keys](const char* key) {
        auto it = keys.find(QLatin1String(key));
        return it == keys.end() ? QString() : it->second;
    };
    const bool switchedOff =
        value("Hidden") == QLatin1String("true") || value("X-GNOME-Autostart-enabled") == QLatin1String("false");
    if (switchedOff || value("Exec") != execValue()) {
        return ServiceStatus::notRegistered;
    }
    return ServiceStatus::enabled;
}

std::optional<ServiceError> XdgAutostartLoginItem::registerService() {
    QString name = applicationName_;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray entry = QStringLiteral(
                                 "[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Name=%1\n"
                                 "Exec=%2\n"
                                 "Terminal=false\n"
                                 "NoDisplay=true\n"
                                 "X-GNOME-Autostart-enabled=true\n")
                                 .arg(name, execValue())
                                 .toUtf8();
    if (!QDir().mkpath(QFileInfo(entryPath_).absolutePath())) {
        return ServiceError{QStringLiteral("could not create %1").arg(QFileInfo(entryPath_).absolutePath())};
    }
    if (QString error; !writeFileAtomically(entryPath_, entry, &error)) {
        return ServiceError{QStringLiteral("could not write %1: %2").arg(entryPath_, error)};
    }
    return std::nullopt;
}

std::optional<ServiceError> XdgAutostartLoginItem::unregisterService() {
    if (QFile::exists(entryPath_) && !QFile::remove(entryPath_)) {
        return ServiceError{QStringLiteral("could not remove %1").arg(entryPath_)};
    }
    return std::nullopt;
}

void XdgAutostartLoginItem::unregisterService(std::function<void(std::optional<ServiceError>)> completion) {
    std::optional<ServiceError> error = unregisterService();
    RunLoop::main().post([completion = std::move(completion), error] { completion(error); });
}

}  // namespace plumloft
