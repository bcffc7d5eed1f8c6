#include "platform/dbus/testing/private_session_bus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QStandardPaths>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"

namespace plumloft::testing {
namespace {

// A session bus that lets every client own and call anything and knows no service files.
constexpr char kConfiguration[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

int g_connectionCount = 0;

}  // namespace

PrivateSessionBus::~PrivateSessionBus() {
    if (!connectionName_.isEmpty()) {
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    for (auto& service : services_) {
        service->kill();
        service->waitForFinished(3000);
    }
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
}

std::optional<QString> PrivateSessionBus::missingDaemon() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        return QStringLiteral("dbus-daemon is not installed (Debian package dbus)");
    }
    return std::nullopt;
}

bool PrivateSessionBus::start(QString* error) {
    if (!dir_.isValid()) {
        *error = QStringLiteral("no temporary directory");
        return false;
    }
    const QString configPath = dir_.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly) || config.write(QString::fromLatin1(kConfiguration).arg(dir_.path()).toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the bus configuration");
        return false;
    }
    config.close();
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments(
        {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    daemon_.start();
    if (!daemon_.waitForStarted(5000)) {
        *error = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    const bool printed = waitFor([this] { return daemon_.canReadLine(); }, 10000);
    if (!printed) {
        *error = QStringLiteral("dbus-daemon printed no address: ") + QString::fromLocal8Bit(daemon_.readAllStandardError());
        return false;
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    return !address_.isEmpty();
}

QDBusConnection PrivateSessionBus::connection() {
    if (connectionName_.isEmpty()) {
        connectionName_ = QStringLiteral("plumloft-private-bus-%1").arg(++g_connectionCount);
    }
    return QDBusConnection::connectToBus(address_, connectionName_);
}

bool PrivateSessionBus::hasOwner(const QString& serviceName) {
    QDBusConnectionInterface* bus = connection().interface();
    return bus && bus->isServiceRegistered(serviceName).value();
}

QProcess* PrivateSessionBus::startService(const QString& program, const QString& serviceName, const QStringList& arguments) {
    auto service = std::make_unique<QProcess>();
    QString path = program;
    if (!program.contains(QLatin1Char('/'))) {
        path = binaryDir() + QStringLiteral("/tests/") + program;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    service->setProcessEnvironment(environment);
    service->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    service->start(path, arguments);
    if (!service->waitForStarted(5000)) {
        return nullptr;
    }
    if (!waitFor([&] { return hasOwner(serviceName); }, 10000)) {
        service->kill();
        service->waitForFinished(3000);
        return nullptr;
    }
    services_.push_back(std::move(service));
    return services_.back().get();
}

void PrivateSessionBus::send(QProcess* service, const QByteArray& line) {
    service->write(line + '\n');
    service->waitForBytesWritten(3000);
}

std::optional<QByteArray> PrivateSessionBus::readLine(QProcess* service, int milliseconds) {
    if (!waitFor([service] { return service->canReadLine(); }, milliseconds)) {
        return std::nullopt;
    }
    QByteArray line = service->readLine();
    if (line.endsWith('\n')) {
        line.chop(1);
    }
    return line;
}

}  // namespace plumloft::testing
