// A stand-in desktop notification server for tests: it owns "org.freedesktop.Notifications" on the bus named
// by DBUS_SESSION_BUS_ADDRESS and prints every Notify call as one tab-separated line
// ("notify", app name, replaces id, summary, body, sound-name hint). Commands on standard input: "fail" makes the
// next Notify calls fail, "succeed" ends that.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include "platform/dbus/testing/stub_service.h"

using namespace plumloft::testing;

namespace {

class NotificationServer final : public QDBusVirtualObject {
public:
    bool failing = false;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.freedesktop.Notifications")) {
            return false;
        }
        const QString member = message.member();
        if (member == QLatin1String("GetServerInformation")) {
            connection.send(message.createReply(
                {QStringLiteral("stub"), QStringLiteral("plumloft"), QStringLiteral("1"), QStringLiteral("1.2")}));
            return true;
        }
        if (member == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QVariant(QStringList{QStringLiteral("body")})));
            return true;
        }
        if (member != QLatin1String("Notify")) {
            return false;
        }
        const QVariantList args = message.arguments();
        if (failing || args.size() != 8) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                     QStringLiteral("notifications are switched off")));
            return true;
        }
        const QVariantMap hints = qdbus_cast<QVariantMap>(args.at(6));
        const uint replaces = args.at(1).toUInt();
        printLine(QByteArray("notify\t") + args.at(0).toString().toUtf8() + '\t' + QByteArray::number(replaces) + '\t' +
                  args.at(3).toString().toUtf8() + '\t' + args.at(4).toString().toUtf8() + '\t' +
                  hints.value(QStringLiteral("sound-name")).toString().toUtf8());
        const uint id = replaces != 0 ? replaces : ++nextId_;
        connection.send(message.createReply(QVariant(id)));
        return true;
    }

private:
    uint nextId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    NotificationServer server;
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &server) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        return 1;
    }
    runCommandLoop(app, [&server](const QByteArray& command) -> QByteArray {
        if (command == "fail") {
            server.failing = true;
        } else if (command == "succeed") {
            server.failing = false;
        } else {
            return "unknown command";
        }
        return "ok";
    });
    return app.exec();
}
