#include "platform/service-management/systemd_user_agent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"

namespace plumloft {
namespace {

std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

ServiceError commandError(const QString& what, const Systemctl::Result& result) {
    return ServiceError{what + QStringLiteral(": ") + result.description()};
}

}  // namespace

SystemdUserAgent::SystemdUserAgent(QString label, QString templatePath, std::map<QString, QString> substitutions,
                                   QString unitDirectory, const Systemctl& systemctl, SerialQueue& queue)
    : label_(std::move(label)),
      templatePath_(std::move(templatePath)),
      substitutions_(std::move(substitutions)),
      unitDirectory_(std::move(unitDirectory)),
      systemctl_(systemctl),
      queue_(queue) {}

QString SystemdUserAgent::unitPath() const {
    return unitDirectory_ + QLatin1Char('/') + unitName();
}

std::optional<QByteArray> SystemdUserAgent::expectedUnit() const {
    const std::optional<QByteArray> unitTemplate = readAll(templatePath_);
    if (!unitTemplate) {
        return std::nullopt;
    }
    QString text = QString::fromUtf8(*unitTemplate);
    for (const auto& [name, value] : substitutions_) {
        text.replace(QLatin1Char('@') + name + QLatin1Char('@'), value);
    }
    return text.toUtf8();
}

ServiceStatus SystemdUserAgent::status() {
    ServiceStatus status = ServiceStatus::notFound;
    queue_.sync([&] { status = statusOnQueue(); });
    return status;
}

std::optional<ServiceError> SystemdUserAgent::registerService() {
    std::optional<ServiceError> error;
    queue_.sync([&] { error = registerOnQueue(); });
    return error;
}

std::optional<ServiceError> SystemdUserAgent::unregisterService() {
    std::optional<ServiceError> error;
    queue_.sync([&] { error = unregisterOnQueue(); });
    return error;
}

void SystemdUserAgent::unregisterService(std::function<void(std::optional<ServiceError>)> completion) {
    queue_.async([this, completion = std::move(completion)] {
        std::optional<ServiceError> error = unregisterOnQueue();
        RunLoop::main().post([completion, error] { completion(error); });
    });
}

std::optional<QByteArray> SystemdUserAgent::localState() {
    QByteArray state = readAll(unitPath()).value_or(QByteArray("no unit"));
    const QDir units(unitDirectory_);
    for (const QString& wants : units.entryList({QStringLiteral("*.wants")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QFileInfo link(units.filePath(wants + QLatin1Char('/') + unitName()));
        if (link.exists() || link.isSymLink()) {
            state += '\n' + wants.toUtf8() + ' ' + link.symLinkTarget().toUtf8();
        }
    }
    return state;
}

ServiceStatus SystemdUserAgent::statusOnQueue() const {
    const std::optional<QByteArray> expected = expectedUnit();
    if (!expected) {
        return ServiceStatus::notFound;
    }
    if (readAll(unitPath()) != expected) {
        return ServiceStatus::notRegistered;
    }
    const Systemctl::Result result = systemctl_.run({QStringLiteral("is-enabled"), unitName()});
    if (!result.started) {
        // No systemctl to ask: there is no systemd to run the agent.
        return ServiceStatus::notFound;
    }
    const QString state = result.output.trimmed();
    return result.succeeded() && (state == QLatin1String("enabled") || state == QLatin1String("enabled-runtime"))
               ? ServiceStatus::enabled
               : ServiceStatus::notRegistered;
}

std::optional<ServiceError> SystemdUserAgent::registerOnQueue() {
    const std::optional<QByteArray> unit = expectedUnit();
    if (!unit) {
        return ServiceError{QStringLiteral("the unit template %1 is missing").arg(templatePath_)};
    }
    if (!QDir().mkpath(unitDirectory_)) {
        return ServiceError{QStringLiteral("could not create %1").arg(unitDirectory_)};
    }
    if (QString error; !writeFileAtomically(unitPath(), *unit, &error)) {
        return ServiceError{QStringLiteral("could not write %1: %2").arg(unitPath(), error)};
    }
    // The user manager must read the new file before it can enable and start it.
    const Systemctl::Result reload = systemctl_.run({QStringLiteral("daemon-reload")});
    if (!reload.succeeded()) {
        return commandError(QStringLiteral("systemctl --user daemon-reload failed"), reload);
    }
    const Systemctl::Result enable = systemctl_.run({QStringLiteral("enable"), unitName()});
    if (!enable.succeeded()) {
        return commandError(QStringLiteral("systemctl --user enable failed"), enable);
    }
    return std::nullopt;
}

std::optional<ServiceError> SystemdUserAgent::unregisterOnQueue() {
    if (!QFile::exists(unitPath())) {
        return std::nullopt;
    }
    const Systemctl::Result disable = systemctl_.run({QStringLiteral("disable"), unitName()});
    if (!disable.succeeded()) {
        return commandError(QStringLiteral("systemctl --user disable failed"), disable);
    }
    // Stopping is what unregistering means to a running agent. Without a user manager stop fails, but then
    // nothing runs either: only an agent the manager still reports running makes it a failure.
    const Systemctl::Result stop = systemctl_.run({QStringLiteral("stop"), unitName()});
    std::optional<ServiceError> stillRunning;
    if (!stop.succeeded() && isActiveOnQueue()) {
        stillRunning = commandError(QStringLiteral("systemctl --user stop failed"), stop);
    }
    if (!QFile::remove(unitPath()) && QFile::exists(unitPath())) {
        return ServiceError{QStringLiteral("could not remove %1").arg(unitPath())};
    }
    // Only a running manager holds the removed unit in memory; without one there is nothing to reload.
    systemctl_.run({QStringLiteral("daemon-reload")});
    return stillRunning;
}

bool SystemdUserAgent::isActiveOnQueue() const {
    static const QStringList kRunningStates = {QStringLiteral("active"), QStringLiteral("activating"),
                                               QStringLiteral("reloading"), QStringLiteral("deactivating")};
    const Systemctl::Result result = systemctl_.run({QStringLiteral("is-active"), unitName()});
    return result.exitStatus.has_value() && kRunningStates.contains(result.output.trimmed());
}

}  // namespace plumloft
