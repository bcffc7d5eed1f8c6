#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace plumloft::testing {

// A D-Bus daemon of the test's own, with a configuration that activates nothing, so a test of a D-Bus client
// talks only to the stand-in services it starts itself. Everything it started ends with it.
class PrivateSessionBus {
public:
    PrivateSessionBus() = default;
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The reason to skip when dbus-daemon is not installed.
    static std::optional<QString> missingDaemon();

    bool start(QString* error);
    QString address() const { return address_; }
    // A client connection of this test to the bus.
    QDBusConnection connection();

    // Starts `program` (a file name in the tests' output folder, or a path) as a service on the bus and waits
    // until it owns `serviceName`. Its standard input and output stay open for the test.
    QProcess* startService(const QString& program, const QString& serviceName, const QStringList& arguments = {});
    // Whether some connection owns the name.
    bool hasOwner(const QString& serviceName);

    // Writes a command line to a service's standard input.
    static void send(QProcess* service, const QByteArray& line);
    // Reads the next whole line a service printed, waiting at most `milliseconds` while the event loop turns.
    static std::optional<QByteArray> readLine(QProcess* service, int milliseconds = 5000);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QString connectionName_;
    std::vector<std::unique_ptr<QProcess>> services_;
};

}  // namespace plumloft::testing
